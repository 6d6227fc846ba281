#pragma once
// Writes the generated files under one output folder and keeps a manifest of
// them, so that a later run removes files it no longer makes (and nothing else).

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/datagen/Canvas.h"

namespace quarvel::datagen {

class Output {
public:
    static constexpr const char* MANIFEST = "datagen-files.txt";

    explicit Output(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // `rel` is a path relative to the root with "/" separators.
    void write(const std::string& rel, const std::vector<std::uint8_t>& bytes);
    void write(const std::string& rel, const std::string& text);
    // The image at scale 1 as graphics/1x/<name> and twice the size as graphics/2x/<name>.
    void image(const std::string& name, const Canvas& oneX);
    // One file per scale folder, drawn by the caller at each scale.
    void scaledText(const std::string& name, const std::string& oneX, const std::string& twoX);

    // Writes the manifest and removes files of the previous manifest that this run did not write.
    void finish();

    void fail(std::string message) { errors_.push_back(std::move(message)); }

    bool ok() const { return errors_.empty(); }
    const std::vector<std::string>& errors() const { return errors_; }
    const std::set<std::string>& files() const { return files_; }

private:
    std::filesystem::path root_;
    std::set<std::string> files_;
    std::vector<std::string> errors_;
};

}  // namespace quarvel::datagen
