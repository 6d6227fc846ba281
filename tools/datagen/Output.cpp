/*
 * Stores generated files under one root and remembers which relative paths were written, so that
 * finish() can compare them with the previous run's manifest. Failures are collected as messages,
 * and the run goes on after one. finish() has to come last, because its new manifest lists only
 * what was written before it.
 */
#include "tools/datagen/Output.h"

#include <fstream>
#include <sstream>

#include "platform/assets/Assets.h"

namespace quarvel::datagen {

namespace fs = std::filesystem;

Output::Output(fs::path root) : root_(std::move(root)) {}

void Output::write(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
    if (!platform::Assets::isSafePath(rel)) {
        errors_.push_back("unsafe output path: " + rel);
        return;
    }
    const fs::path p = root_ / rel;
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, opening the file fails and
    // that is reported.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    if (f) f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) {
        errors_.push_back("cannot write " + p.string());
        return;
    }
    // A path whose write failed is not listed, so finish() treats an older copy of it as stale.
    files_.insert(rel);
}

void Output::write(const std::string& rel, const std::string& text) {
    write(rel, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void Output::image(const std::string& name, const Canvas& oneX) {
    // Both sizes are encoded before either is written, so an encoding failure writes neither.
    auto a = oneX.png();
    auto b = oneX.scaled(2).png();
    if (a.empty() || b.empty()) {
        errors_.push_back("cannot encode image " + name);
        return;
    }
    write("graphics/1x/" + name, a);
    write("graphics/2x/" + name, b);
}

void Output::scaledText(const std::string& name, const std::string& oneX, const std::string& twoX) {
    write("graphics/1x/" + name, oneX);
    write("graphics/2x/" + name, twoX);
}

void Output::finish() {
    // The old list is read and its stream closed before the same file is truncated below.
    std::set<std::string> previous;
    {
        std::ifstream in(root_ / MANIFEST);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) previous.insert(line);
    }
    for (const std::string& rel : previous) {
        // Only files an earlier run listed, and only inside the root.
        if (files_.count(rel) || !platform::Assets::isSafePath(rel)) continue;
        std::error_code ec;
        fs::remove(root_ / rel, ec);
    }
    std::ostringstream list;
    for (const std::string& rel : files_) list << rel << '\n';
    const std::string text = list.str();
    std::ofstream f(root_ / MANIFEST, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) errors_.push_back("cannot write the file list");
}

}  // namespace quarvel::datagen
