// Runs a fuzz target over files instead of under libFuzzer, so the committed
// corpus (and every input that once broke something) is replayed by every
// build, the cross build under Wine included. Arguments are files or folders;
// a folder stands for the files in it. Inputs are read before any is run,
// since a target may change the working directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

struct Input {
    std::string name;
    std::vector<unsigned char> bytes;
};

bool read_input(const std::filesystem::path& path, std::vector<Input>& inputs)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        return false;
    }
    Input input{path.string(), std::vector<unsigned char>(std::istreambuf_iterator<char>(file),
                                                          std::istreambuf_iterator<char>())};
    inputs.push_back(std::move(input));
    return true;
}

bool collect(const std::filesystem::path& path, std::vector<Input>& inputs)
{
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        return read_input(path, inputs);
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        if (entry.is_regular_file(error)) {
            files.push_back(entry.path());
        }
    }
    if (error) {
        std::fprintf(stderr, "cannot list %s\n", path.string().c_str());
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (!read_input(file, inputs)) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<Input> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!collect(argv[i], inputs)) {
            return 1;
        }
    }
    if (inputs.empty()) {
        // A corpus that went missing must not pass as an empty success.
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    static const std::uint8_t no_bytes[1] = {};
    for (const Input& input : inputs) {
        // Named first, so a failing property can be traced to its file.
        std::printf("%s\n", input.name.c_str());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(input.bytes.empty() ? no_bytes : input.bytes.data(),
                               input.bytes.size());
    }
    std::printf("%lu inputs passed\n", static_cast<unsigned long>(inputs.size()));
    return 0;
}
