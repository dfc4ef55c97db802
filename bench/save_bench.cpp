// Saving the progress file (writeFileAtomic: temporary file, flush, rename)
// against the bare POSIX sequence on the same bytes: open, write, fsync,
// close, rename, fsync of the folder. Both sides make the save durable: a
// rename reaches the disk only with its folder, so a baseline without the
// folder's fsync would measure a save that a crash can undo.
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
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || std::rename(temp.c_str(), target.c_str()) != 0) return false;
    // The rename is durable only once the folder holding it is synced: without
    // this a crash soon after can bring the old file back.
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return false;
    const bool folderSynced = ::fsync(folder) == 0;
    ::close(folder);
    return folderSynced;
}

}  // namespace

std::vector<Pair> savePairs(const BenchContext& context) {
    auto bytes = std::make_shared<std::string>(progressLikeBytes());
    const auto ours = context.scratch / "ours.mfdata";
    const auto bare = context.scratch / "bare.mfdata";
    Pair save;
    save.name = "save progress file (" + std::to_string(bytes->size() / 1024) + " KiB)";
    save.baseline = "temp + fsync + rename + folder fsync";
    save.goal = 1.2;
    save.ours = [bytes, ours] { files::writeFileAtomic(ours, *bytes); };
    save.base = [bytes, bare] { bareAtomicWrite(bare, *bytes); };
    // The same in processor time: what our code adds to the same system
    // calls, without the disk's waits (which other writers sway).
    Pair work = save;
    work.name = "save progress file, processor time";
    work.goal = 1.2;
    work.processorTime = true;
    return {save, work};
}

}  // namespace qm::bench
