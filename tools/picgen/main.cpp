// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// picgen: draws the demonstration program's pictures and prints their stored-form data.
//
//   picgen write <outdir>
//   picgen data <file> [picture|bitmap|icon] <indent>
//   picgen icon-png <size> <file>

#include "Formats.h"
#include "Pictures.h"
#include "Png.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace picgen;

// Returns 2, so a calling script can tell a command line that fits no command from a failure
// during the work, which ends with 1.
int Usage()
{
    std::cerr << "usage: picgen write <outdir>\n"
                 "       picgen data <file> [picture|bitmap|icon] <indent>\n"
                 "       picgen icon-png <size> <file>\n";
    return 2;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    // A failed open sets the stream's fail state and the write leaves it set, so the one check
    // below covers the open too. An existing file is emptied first.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void WriteAll(const std::filesystem::path& folder)
{
    // Creates missing parent folders as well; a folder that already exists is no error.
    std::filesystem::create_directories(folder);
    for (const PictureFile& file : AllPictures()) {
        const auto path = folder / file.name;
        WriteFile(path, file.bytes);
        std::cout << path.string() << " (" << file.bytes.size() << " bytes)\n";
    }
}

Bytes ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + name);
    // Stream-buffer iterators take each byte as it is, where >> would skip whitespace. An empty
    // file gives empty Bytes.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

StreamKind ParseKind(std::string_view word)
{
    if (word == "picture") return StreamKind::Picture;
    if (word == "bitmap") return StreamKind::Bitmap;
    if (word == "icon") return StreamKind::Icon;
    throw std::invalid_argument("unknown data kind '" + std::string(word) + "'");
}

int ParseNumber(std::string_view word, int min, int max, const char* what)
{
    int value = -1;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that is no digit, so "12x" parses as 12 but leaves
    // end short of the word's end and is refused. Overflow shows up in error; min and max are both
    // allowed.
    if (error != std::errc {} || end != word.data() + word.size() || value < min || value > max)
        throw std::invalid_argument(std::string("bad ") + what + " '" + std::string(word) + "'");
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string_view command = argc > 1 ? argv[1] : "";
        if (command == "write" && argc == 3) {
            WriteAll(argv[2]);
            return 0;
        }
        if (command == "data" && (argc == 4 || argc == 5)) {
            // Without a kind, as in "data f 8", argc is 4 and argv[3] is the indent; with "data f
            // icon 8" it is 5 and the indent moves to argv[4]. The indent is thus the last
            // argument either way.
            const StreamKind kind = argc == 5 ? ParseKind(argv[3]) : StreamKind::Picture;
            const int indent = ParseNumber(argv[argc - 1], 0, 200, "indent");
            WriteHexBlock(std::cout, StreamData(ReadFile(argv[2]), kind), indent);
            // Standard output reports failure through its state and not by throwing, so the exit
            // code has to be taken from it.
            return std::cout.good() ? 0 : 1;
        }
        if (command == "icon-png" && argc == 4) {
            WriteFile(argv[3], IconPng(ParseNumber(argv[2], 1, 1024, "icon size")));
            return 0;
        }
        return Usage();
    } catch (const std::exception& e) {
        std::cerr << "picgen: " << e.what() << '\n';
        return 1;
    }
}
