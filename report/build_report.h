// The statistics report: a fixed sequence of pieces of code page 932 text.
#pragma once

#include "rating/rating_image.h"
#include "report/format_piece.h"

// Receives each piece in turn; the piece is valid only during the call.
using AppendPiece = void (*)(ReportPiece piece, void* context);

// Hands `append` the pieces in order: the overall line, the win rate, the
// average rating, an empty line, then two pieces for each shown slot (its
// counts and rating, then its share of all battles and its name). The pieces
// joined make the report text. A share or win rate against zero total
// battles shows as zero (share_percent, report/figure_text.h).
void build_report(const RatingImage& image, AppendPiece append, void* context);
