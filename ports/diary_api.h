// The diary as game logic uses it: unlock a page, open and close the book.
// The diary implements it; the recording version keeps the calls.
#pragma once

#include <string>
#include <vector>

namespace qm {

class DiaryApi {
public:
    virtual ~DiaryApi() = default;
    virtual void Unlock(const std::string& page, int index) = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
};

class RecordingDiary final : public DiaryApi {
public:
    void Unlock(const std::string& page, int index) override { unlocked.push_back(page); }
    void Open() override { ++opens; }
    void Close() override { ++closes; }

    std::vector<std::string> unlocked;
    int opens = 0, closes = 0;
};

}  // namespace qm
