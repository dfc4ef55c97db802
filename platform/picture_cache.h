// Decoded pictures kept after the images made from them are gone, so a scene
// visited again in a session skips reading and decoding its files. Pixels
// move in and out, never copied: an image loaded from a file hands its pixels
// back when it goes (unless they were changed), and the next load of the file
// takes them. The cache is bounded by bytes: past the limit the least
// recently used pictures go. An entry is used only while its file keeps the
// size and modification time it was decoded from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/image_codec.h"

namespace qm {

class DecodedPictureCache {
public:
    // Enough for the pictures of a few scenes at 1200 x 750.
    static constexpr std::size_t kDefaultLimitBytes = 96u << 20;

    // What identifies the file's content well enough: size and modification time.
    struct FileStamp {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const FileStamp&) const = default;
    };
    // nullopt when the file cannot be looked at (then nothing is cached).
    static std::optional<FileStamp> stampOf(const std::string& path);

    explicit DecodedPictureCache(std::size_t limitBytes = kDefaultLimitBytes) : limitBytes_(limitBytes) {}

    // Takes the kept picture of `path` out of the cache, when kept with the
    // same stamp (it comes back with keep when its image goes).
    std::optional<DecodedImage> take(const std::string& path, const FileStamp& stamp);
    // Keeps the picture (one larger than the whole limit is dropped).
    void keep(const std::string& path, const FileStamp& stamp, DecodedImage picture);
    void setLimit(std::size_t bytes);
    void clear();

    std::size_t bytes() const { return bytes_; }
    std::size_t entries() const { return lru_.size(); }
    std::uint64_t hits() const { return hits_; }
    std::uint64_t misses() const { return misses_; }

private:
    struct Entry {
        std::string path;
        FileStamp stamp;
        DecodedImage picture;
    };
    void erase(std::list<Entry>::iterator it);
    void shrinkTo(std::size_t bytes);

    std::size_t limitBytes_;
    std::size_t bytes_ = 0;
    std::uint64_t hits_ = 0, misses_ = 0;
    std::list<Entry> lru_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

}  // namespace qm
