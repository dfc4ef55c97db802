// Saving the progress file (writeFileAtomic: temporary file, flush, rename)
// against the bare POSIX sequence on the same bytes: open, write, fsync,
// close, rename.
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "pairs.h"
#include "platform/files.h"

namespace qm::bench {

namespace {

// A progress file of the demo game's size: one record per level and object.
std::string progressLikeBytes() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Player name=\"Player\">\n";
    for (int level = 0; level < 40; ++level) {
        xml += "  <Level name=\"L" + std::to_string(level) + "\" completed=\"0\">\n";
        for (int item = 0; item < 12; ++item)
            xml += "    <HO name=\"item" + std::to_string(item) + "\" found=\"0\"/>\n";
        xml += "  </Level>\n";
    }
    xml += "</Player>\n";
    return xml;
}

bool bareAtomicWrite(const std::filesystem::path& target, const std::string& bytes) {
    const std::string temp = target.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) { ::close(fd); return false; }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced && std::rename(temp.c_str(), target.c_str()) == 0;
}

} // namespace

std::vector<Pair> savePairs(const BenchContext& context) {
    auto bytes = std::make_shared<std::string>(progressLikeBytes());
    const auto ours = context.scratch / "ours.mfdata";
    const auto bare = context.scratch / "bare.mfdata";
    Pair save;
    save.name = "save progress file (" + std::to_string(bytes->size() / 1024) + " KiB)";
    save.baseline = "temp + fsync + rename, same bytes";
    save.goal = 1.2;
    save.ours = [bytes, ours] { files::writeFileAtomic(ours, *bytes); };
    save.base = [bytes, bare] { bareAtomicWrite(bare, *bytes); };
    return {save};
}

} // namespace qm::bench
