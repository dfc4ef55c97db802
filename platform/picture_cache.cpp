/*
 * Keeps decoded pictures in a list, newest kept first, with a map from path to list node and a
 * running total of pixel bytes. A caller stamps the file, passes the stamp to take, and hands the
 * pixels back through keep, which evicts from the far end to make room. The map can store list
 * iterators because they stay valid while other entries come and go.
 */
#include "platform/picture_cache.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace qm {

std::optional<DecodedPictureCache::FileStamp> DecodedPictureCache::stampOf(const std::string& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return FileStamp{size,
                     static_cast<std::int64_t>(
                         std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count())};
}

std::optional<DecodedImage> DecodedPictureCache::take(const std::string& path, const FileStamp& stamp) {
    const auto it = index_.find(path);
    if (it == index_.end()) {
        ++misses_;
        return std::nullopt;
    }
    if (!(it->second->stamp == stamp)) {  // the file changed since
        erase(it->second);
        ++misses_;
        return std::nullopt;
    }
    ++hits_;
    DecodedImage picture = std::move(it->second->picture);
    // The bytes are subtracted here and the vector emptied, so that erase subtracts 0 rather than
    // the same bytes twice.
    bytes_ -= picture.rgba.size();
    it->second->picture.rgba.clear();
    erase(it->second);
    return picture;
}

void DecodedPictureCache::keep(const std::string& path, const FileStamp& stamp, DecodedImage picture) {
    if (const auto it = index_.find(path); it != index_.end()) erase(it->second);
    const std::size_t size = picture.rgba.size();
    if (size > limitBytes_) return;
    // The check above keeps this subtraction from wrapping. With limit 100 and size 30, entries go
    // until at most 70 remain.
    shrinkTo(limitBytes_ - size);
    lru_.push_front({path, stamp, std::move(picture)});
    index_.emplace(path, lru_.begin());
    bytes_ += size;
}

void DecodedPictureCache::setLimit(std::size_t bytes) {
    limitBytes_ = bytes;
    shrinkTo(bytes);
}

void DecodedPictureCache::clear() { shrinkTo(0); }

void DecodedPictureCache::erase(std::list<Entry>::iterator it) {
    bytes_ -= it->picture.rgba.size();
    // Must precede the list erase, which destroys the path used here.
    index_.erase(it->path);
    lru_.erase(it);
}

void DecodedPictureCache::shrinkTo(std::size_t bytes) {
    while (bytes_ > bytes && !lru_.empty()) erase(std::prev(lru_.end()));
}

}  // namespace qm
