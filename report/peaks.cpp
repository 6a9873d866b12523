#include "report/peaks.h"

namespace {

// A rating higher than the peak so far (or the first one) takes its place:
// so of equal ratings the first snapshot's stays.
void offer_peak(Peak& peak, const WideInteger& rating, std::size_t index, std::int64_t time)
{
    if (!peak.held || wide_less(peak.rating, rating)) {
        peak = {true, rating, index, time};
    }
}

} // namespace

Peaks history_peaks(const History& history)
{
    Peaks peaks{};
    for (std::size_t i = 0; i < history.count; ++i) {
        const RecordFigures figures = snapshot_figures(history, i);
        const std::int64_t time = history.entries[i].time;
        if (figures.overall.battles > 0) {
            offer_peak(peaks.average, figures.overall.rating, i, time);
        }
        for (std::size_t k = 0; k < SHOWN_SLOT_COUNT; ++k) {
            if (figures.slots[k].battles > 0) {
                offer_peak(peaks.slots[k], figures.slots[k].rating, i, time);
            }
        }
    }
    return peaks;
}
