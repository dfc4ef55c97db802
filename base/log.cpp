#include "base/log.h"

namespace qm {

namespace {
constexpr std::size_t kRecentLimit = 2000;
}

Log::~Log() { close(); }

bool Log::open(const std::filesystem::path& file) {
    close();
    file_ = std::fopen(file.string().c_str(), "wb");
    if (!file_) {
        console("Cannot create log file " + file.string());
        return false;
    }
    havePrevious_ = false;
    line(">> Morvish Framework - Start up");
    line(">> Morvish Games");
    line("-----------------------------------------------------");
    line(">> Game Initialized");
    return true;
}

void Log::close() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void Log::line(std::string_view text) {
    if (havePrevious_ && text == previous_) return;
    previous_.assign(text);
    havePrevious_ = true;
    remember("log: ", text);
    if (!file_) return;
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fwrite("\r\n", 1, 2, file_);
    std::fflush(file_);
}

void Log::console(std::string_view text) {
    remember("console: ", text);
    if (!quiet_) std::fprintf(stdout, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void Log::debug(std::string_view text) {
    remember("debug: ", text);
    if (!quiet_) std::fprintf(stderr, "[debug] %.*s\n", static_cast<int>(text.size()), text.data());
}

bool Log::saw(std::string_view fragment) const { return count(fragment) > 0; }

std::size_t Log::count(std::string_view fragment) const {
    std::size_t n = 0;
    for (const auto& l : recent_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::remember(std::string_view channel, std::string_view text) {
    std::string entry(channel);
    entry.append(text);
    recent_.push_back(std::move(entry));
    if (recent_.size() > kRecentLimit) recent_.pop_front();
}

} // namespace qm
