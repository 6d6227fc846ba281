/*
 * Loads files under one root folder as text, bytes or decoded pictures. A path first passes
 * isSafePath in resolve, which joins it to the root; locate adds the test for a regular file and
 * traces a refusal, and readAll then takes in the contents. The image loaders build on getBytes
 * and hand the bytes to checkImage or decodeImage, which recognise PNG and pass it to the PNG
 * decoder. The root is shared by the lookups, so setRoot has to come before the loads meant to use
 * it.
 */
#include "platform/assets/Assets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/assets/PngDecoder.h"
#include "platform/system/Desktop.h"
#include "runtime/Trace.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Set up on first use and returned by reference, so setRoot can overwrite it. With no program
// folder known, the current directory at that first call is used.
fs::path& rootPath() {
    static fs::path root = [] {
        fs::path p = desktop::programFolder();
        return p.empty() ? fs::current_path() : p;
    }();
    return root;
}

std::optional<fs::path> locate(std::string_view path) {
    auto file = Assets::resolve(path);
    if (!file) {
        QTRACE("Assets: refused path outside the asset folder: " + std::string(path));
        return std::nullopt;
    }
    // With an error code the test gives false on failure instead of throwing; a directory counts
    // as missing too.
    std::error_code ec;
    if (!fs::is_regular_file(*file, ec)) {
        QTRACE("Assets: missing asset: " + std::string(path));
        return std::nullopt;
    }
    return file;
}

// The whole file in one read of its size (a file that grows while read is read
// to its end).
template <class Buffer>
std::optional<Buffer> readAll(const fs::path& p, std::string_view path) {
    // Opened at the end, so that tellg gives the size.
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in) {
        QTRACE("Assets: cannot read asset: " + std::string(path));
        return std::nullopt;
    }
    Buffer out;
    const std::streamoff size = in.tellg();
    in.seekg(0);
    if (size > 0) {
        out.resize(static_cast<std::size_t>(size));
        in.read(reinterpret_cast<char*>(out.data()), size);
        // A file that shrank meanwhile gives fewer bytes than asked; the unused tail is cut off.
        out.resize(static_cast<std::size_t>(in.gcount()));
    }
    // Reading exactly size bytes leaves the stream good, while a short read has already met the
    // end. A reported size of 0 comes here too, so a file that does not tell its length is still
    // read.
    if (in.good()) {
        char more[4096];
        // The last partial block fails the read yet still has a count: 5000 further bytes arrive
        // as 4096, then 904, then 0, which ends the loop.
        while (in.read(more, sizeof more) || in.gcount() > 0)
            out.insert(out.end(), more, more + in.gcount());
    }
    return out;
}

}  // namespace

void Assets::setRoot(fs::path root) { rootPath() = std::move(root); }
const fs::path& Assets::root() { return rootPath(); }

bool Assets::isSafePath(std::string_view path) noexcept {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // drive letters
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        // Whole components are compared: "a/../b" is refused, "a..b" passes.
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> Assets::resolve(std::string_view path) {
    if (!isSafePath(path)) return std::nullopt;
    return rootPath() / fs::path(std::string(path));
}

bool Assets::exists(std::string_view path) {
    auto file = resolve(path);
    std::error_code ec;
    return file && fs::is_regular_file(*file, ec);
}

std::optional<std::string> Assets::getText(std::string_view path) {
    auto file = locate(path);
    return file ? readAll<std::string>(*file, path) : std::nullopt;
}

std::optional<std::vector<std::uint8_t>> Assets::getBytes(std::string_view path) {
    auto file = locate(path);
    return file ? readAll<std::vector<std::uint8_t>>(*file, path) : std::nullopt;
}

bool Assets::holds(std::string_view path, std::span<const std::uint8_t> bytes) {
    auto file = resolve(path);
    if (!file) return false;
    const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // A differing size settles it before any content is read.
    bool same = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                static_cast<std::uint64_t>(info.st_size) == bytes.size();
    // Compared a block at a time; the file must end where the bytes do.
    std::uint8_t block[4096];
    std::size_t at = 0;
    while (same) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR) continue;
            same = false;
        } else if (got == 0) {
            same = at == bytes.size();
            break;
        } else {
            const auto n = static_cast<std::size_t>(got);
            // at does not exceed bytes.size() here, so the subtraction cannot wrap, and testing n
            // first keeps memcmp inside bytes if the file has grown. For 5000 bytes the blocks may
            // be 4096 and 904.
            same = n <= bytes.size() - at && std::memcmp(block, bytes.data() + at, n) == 0;
            at += n;
        }
    }
    ::close(fd);
    return same;
}

bool Assets::holds(std::string_view path, std::string_view text) {
    return holds(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::optional<Image> Assets::getImage(std::string_view path) {
    auto bytes = getBytes(path);
    if (!bytes) return std::nullopt;
    std::string why;
    auto image = decodeImage(*bytes, &why);
    if (!image) QTRACE("Assets: " + why + ": " + std::string(path));
    return image;
}

std::optional<EncodedImage> Assets::getEncodedImage(std::string_view path) {
    auto bytes = getBytes(path);
    if (!bytes) return std::nullopt;
    std::string why;
    const auto size = checkImage(*bytes, &why);
    if (!size) {
        QTRACE("Assets: " + why + ": " + std::string(path));
        return std::nullopt;
    }
    return EncodedImage{size->first, size->second, std::move(*bytes)};
}

std::vector<std::optional<Image>> Assets::getImages(std::span<const std::string> paths) {
    const std::size_t n = paths.size();
    std::vector<std::optional<std::vector<std::uint8_t>>> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = getBytes(paths[i]);
    std::vector<std::optional<Image>> images(n);
    std::vector<std::string> why(n);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // fetch_add hands each index to one thread, which alone touches that slot of bytes, images
        // and why, so no lock is needed.
        for (std::size_t i; (i = next.fetch_add(1)) < n;) {
            if (!bytes[i]) continue;
            // An exception leaving a helper thread would end the process, so it becomes this
            // image's reason.
            try {
                images[i] = decodeImage(*bytes[i], &why[i]);
            } catch (const std::exception& e) {
                why[i] = e.what();
            }
            // The tracing after the join goes by a nonempty reason.
            if (!images[i] && why[i].empty()) why[i] = "not decoded";
            bytes[i].reset();
        }
    };
    // hardware_concurrency may be 0, hence the floor of 1. Ten paths on eight cores give 4: three
    // helpers and the calling thread. No paths give 0, and work returns at once.
    const std::size_t threads = std::min<std::size_t>({n, std::max(1u, std::thread::hardware_concurrency()), 4});
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    for (std::size_t i = 0; i < n; ++i)
        if (!why[i].empty()) QTRACE("Assets: " + why[i] + ": " + paths[i]);
    return images;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> pngHeaderSize(const std::vector<std::uint8_t>& bytes) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature, then the first chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || !std::equal(signature, signature + 8, bytes.begin())) return std::nullopt;
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R') return std::nullopt;
    auto u32 = [&](std::size_t at) {
        // Widened before the shift, since a byte of 0x80 or more moved up 24 bits overflows a
        // signed int.
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
               std::uint32_t{bytes[at + 3]};
    };
    return std::pair{u32(16), u32(20)};
}

std::optional<std::pair<std::int32_t, std::int32_t>> checkImage(const std::vector<std::uint8_t>& bytes,
                                                                std::string* why) {
    if (!isPng(bytes)) {
        if (why) *why = bytes.empty() ? "not an image" : "not an image (only PNG is decoded)";
        return std::nullopt;
    }
    return checkPng(bytes, why);
}

std::optional<Image> decodeImage(const std::vector<std::uint8_t>& bytes, std::string* why) {
    // The game's pictures are PNG: any other format is refused before a byte
    // of it is decoded.
    if (!isPng(bytes)) {
        if (why) *why = bytes.empty() ? "not an image" : "not an image (only PNG is decoded)";
        return std::nullopt;
    }
    return decodePng(bytes, why);
}

}  // namespace platform
