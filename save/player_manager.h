// The progress manager: holds the active profile's records in memory, answers
// the scene's and the game logic's progress queries, writes and reads the
// profile's save file, generates the default data, keeps the profiles list
// and runs the profile operations.
//
// Files, all in the per-user profile folder:
//   profiles.xml               the profile slots and the active one
//   default.mfdata             the generated template of a new profile
//   <name>.mfdata              a profile's save; <name>.mfdata.bak is the
//                              previous good save
//   data/<name>_tasks.xml      a profile's copy of data/managed/tasks.xml
// Every file is written whole through files::writeFileAtomic, and only when
// it reads back. One rule picks what a profile loads: the best of the save
// and its backup (a real save beats a missing, damaged or empty one; the save
// beats an equally good backup, being newer). A damaged or empty copy is
// renamed aside (<file>.damaged-N), never rotated over a good backup.
#pragma once

#include "base/event_kinds.h"
#include "base/player_options.h"
#include "platform/file_ops.h"
#include "save/game_state_reset.h"
#include "save/profile_names.h"
#include "save/profile_state.h"
#include "save/progress.h"
#include "save/save_link.h"
#include "save/var_stack.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

class Clock;
class XmlDocument;
class Log;

// Event kinds the profile flow posts.

struct PlayerManagerContext {
    std::filesystem::path profileFolder;  // appDataFolder()/"MorvishGames"/"TQMR_1_5_1"
    std::filesystem::path gameFolder;     // holds data/levels and data/managed
    Var_Stack& vars;
    PlayerOptions& options;  // filled from the profile's save, saved with it
    GameStateReset& reset;
    SaveLink& link;
    Log& log;
    const Clock& clock;
    // The sprite class whose objects the default data lists as morphing
    // objects to be found (the game's class name; save/ knows no classes).
    std::string_view morphingClass;
    // Every write of a player file goes through these calls (a test makes
    // them fail or stop the process).
    files::FileOps& fileOps = files::FileOps::system();
};

class PlayerManager {
public:
    // Registers the variable store and the inventory bar with the reset.
    explicit PlayerManager(const PlayerManagerContext& context);
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    void setProfileHooks(ProfileHooks* hooks) { hooks_ = hooks; }
    ProfileHooks& hooks() { return hooks_ ? *hooks_ : noHooks_; }

    // ---- profiles --------------------------------------------------------
    void LoadProfiles();  // start-up: profiles file, active profile, its save
    bool SaveProfiles();
    bool hasPlayer(std::string_view name) const;  // in two or more slots
    std::string findPlayer(std::string_view name) const;
    int newPlayer(std::string_view name, std::string_view sex);
    void loadPlayer() {}
    void RenamePlayerName(std::string_view oldName, std::string_view newName);
    void deletePlayer(std::string_view name);

    // ---- save file -------------------------------------------------------
    void LoadGameData(std::string_view name);
    void LoadPlayerData(const XmlDocument& doc);
    void CreatePlayerData(std::string_view name);
    // Makes the default data from the levels on the first run, and on every
    // later start reads them back into defPlayer once (the game's totals,
    // such as the morphing objects of every level, are counted from them).
    void LoadDefaultGameData();
    void CreateDefaultGameData();
    void CreateTasks(std::string_view name);
    // The profile's task list cannot be read: it is set aside and copied
    // again from the template.
    void RecreateTasks(std::string_view name);
    int SavePlayerData(std::string_view name);
    void SaveData();

    // ---- progress --------------------------------------------------------
    Player* getPlayer() { return curent ? &*curent : nullptr; }
    void getLevel(std::string_view name);
    LvlData* curLvl();
    LvlData* oldOne();
    std::int32_t isLevelComplited(std::string_view name) const;
    std::string getLevelClass(std::string_view name) const;
    void levelCompleted();
    std::int32_t isCurLevelCompleted();
    std::int32_t CheckLevel(std::string_view name) const;
    std::int32_t getHO_Item(std::string_view name);
    std::int32_t getIO_Item(std::string_view name, std::string_view code);
    std::int32_t getIObyCode(std::string_view level, std::string_view code) const;
    std::int32_t getRO_Item(std::string_view name);
    std::optional<Vec2> getRO_Pos(std::string_view name);
    std::int32_t getSO_Item(std::string_view name) const;
    std::int32_t isSO_Finished(std::string_view name) const;
    std::int32_t getSO_Finished(std::string_view name) const { return isSO_Finished(name); }
    void setHO_Item(std::string_view name);
    void setIO_Item(std::string_view name, std::string_view code);
    void setRO_Item(std::string_view name, std::int32_t visible, std::optional<Vec2> position);
    void setSO_Item(std::string_view name, std::int32_t locked);
    void setSO_Finish(std::string_view name);
    void updateSO_Item(std::string_view name, std::int32_t locked, std::int32_t finished);

    // ---- paths -----------------------------------------------------------
    std::filesystem::path saveFile(std::string_view name) const;
    std::filesystem::path backupFile(std::string_view name) const;
    std::filesystem::path tasksFile(std::string_view name) const;
    std::filesystem::path profilesFile() const { return pth / "profiles.xml"; }

    std::filesystem::path pth;  // the profile folder
    Player defPlayer;           // the default data, named "default"
    // Every morphing object of the game: the level files' own list once a
    // profile has loaded (the default data in the folder may be older than
    // the levels), else the default data's.
    const std::vector<std::string>& gameMorphs() const {
        return gameMorphs_.empty() ? defPlayer.Morph_list : gameMorphs_;
    }
    int player_idx = 0;
    int max_players = 3;
    std::string curent_name;
    std::optional<Player> curent;
    ProfileState profiles;

    Var_Stack& vars() { return ctx_.vars; }
    GameStateReset& reset() { return ctx_.reset; }
    Log& log() { return ctx_.log; }

private:
    bool checkName(std::string_view name, std::string_view action);
    // One copy of a save (the save itself or its backup) as found on disk.
    struct SaveCopy {
        enum class State { Missing, Damaged, Good } state = State::Missing;
        std::optional<XmlDocument> doc;  // when Good
        std::string bytes;               // when Good
        std::string why;                 // when Damaged
    };
    SaveCopy examineSave(const std::filesystem::path& file) const;
    std::optional<XmlDocument> readSave(const std::filesystem::path& file, std::string* why);
    std::optional<XmlDocument> loadSaveWithRecovery(std::string_view name);
    bool writeDocument(const std::filesystem::path& file, const XmlDocument& doc);
    bool writeSaveBytes(const std::filesystem::path& file, const std::string& bytes);
    std::optional<XmlDocument> defaultDocument();
    void readDefaultData();
    void setAside(const std::filesystem::path& file);
    bool writeWhole(const std::filesystem::path& file, std::string_view bytes);
    SaveFileData liveSaveData() const;
    void applyLoadedOptions(SavedOptions options);
    bool readProfilesFile();
    void recoverProfilesFromSaves();
    void firstRun();

    PlayerManagerContext ctx_;
    ProfileHooks* hooks_ = nullptr;
    NoProfileScreen noHooks_;
    // The profile whose good backup could not be put back in place at load
    // (a full disk): its next save is the retry.
    std::string restorePending_;
    // Writes are failing (a full or read-only disk): said once in the log
    // when it starts and once when writing works again.
    bool writesFailing_ = false;
    std::vector<std::string> gameMorphs_;  // the levels' morphing objects, read at a profile's load
    bool defaultsKnown_ = false;           // defPlayer holds the default data of this run
    std::string curLvlName_;               // level names, so records can grow safely
    std::string oldOneName_;
};

// The profiles screen's flow (the screen's buttons are the menu screens').
void SelectProfile(PlayerManager& pm);
void ApplyProfile(PlayerManager& pm);

}  // namespace qm
