/*
 * Turns the sound and music definitions into driver channels and moves their levels frame by
 * frame. Loading the definitions fills SoundList and MusicList; a play request then finds its
 * record by name, loads the file if needed and starts a channel, and Update carries the fades and
 * sends changed levels to the driver. Music pieces are sounds too: LastPlayed and isPlayingMusic
 * say which one has the turn, and nextToPlay waits until it has faded out. Definitions must be
 * loaded before anything is played, and Update must run regularly, since fades end and the next
 * piece starts there. Voice lines bypass the lists and keep their own channel.
 */
#include "audio/audio_menager.h"

#include "base/text.h"
#include "base/xml.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kStartDelayMs = 50;  // music and loops stay silent this long after PlaySnd
constexpr std::int64_t kFadeTickMs = 15;    // fades move once per this time
// A full fade from 0 to 1 takes 20 ticks, so a little over 300 ms at best.
constexpr float kFadeInStep = 0.05f;        // volume step towards the target per tick
// Between this and kAudibleChannel a running sound goes on but a new one does not start, music
// excepted. At 0.07, for instance, an effect already playing can still be heard.
constexpr float kSilentChannel = 0.05f;     // at or below this a channel is off
constexpr float kAudibleChannel = 0.1f;     // above this a sound may start
// 200 ticks of more than 15 ms each make at least 3 seconds from full volume.
constexpr float kMusicFadeStep = 0.005f;    // music fades out over about 200 ticks
constexpr std::int64_t kMenuMusicRetryMs = 5000;
// Counted from the start of the previous line, not from its end.
constexpr std::int64_t kVoiceGapMs = 5000;
constexpr float kVoiceVolume = 0.8f;
const char* const kMainTheme = "MainTheme";

// The fallback stands in for a missing attribute only; one that is present but malformed gives
// whatever toFloat makes of it.
float attrFloat(const XmlNode& node, const char* name, float fallback) {
    auto v = node.attr(name);
    return v ? toFloat(*v) : fallback;
}

// Names from data files become file names: refuse anything that could point
// outside the folder it is meant for.
bool safeRelative(const fs::path& p) {
    // The root name is tested separately because on Windows a path such as "C:x" is relative and
    // still names a drive. The caller normalises first, so any ".." left over really climbs out of
    // the folder.
    if (p.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

// ---- records ---------------------------------------------------------------

void MFSound::init() {
    // Sets the current values and the targets together, so nothing glides afterwards. Reset below
    // changes the targets only and leaves UpdateSound to move the volume there.
    vol = def_vol;
    rate = def_rate;
    pan = def_pan;
    depth = def_depth;
    newVol = def_vol;
    newRate = def_rate;
    newPan = def_pan;
    newDepth = def_depth;
}

void MFSound::Reset() {
    newVol = def_vol;
    newPan = def_pan;
    newRate = def_rate;
    newDepth = def_depth;
}

// Only marks the sound; UpdateSound lowers the volume by fadeStep and stops the channel at zero.
// Setting timmer to now puts the first step one full tick away.
void MFSound::Stop(std::int64_t now) {
    timmer = now;
    stoping = 1;
}

MFMusic MFMusic::Create(const std::string& name, int group) {
    MFMusic m;
    m.name = name;
    m.snd_name = name;
    m.group = static_cast<std::int16_t>(group);
    return m;
}

// ---- manager ---------------------------------------------------------------

AudioMenager::AudioMenager(AudioDriver& driver, const Clock& clock, Random& random, Log& log, fs::path gameDir)
      : driver_(driver), clock_(clock), random_(random), log_(log), gameDir_(std::move(gameDir)) {
    group_all.name = "ALL";
}

// Returns 0 when the output is open and 1 when the game has to go on silently. Neither failure is
// fatal.
int AudioMenager::OpenOutput(AudioDriver& driver, Log& log) {
    if (driver.deviceCount() <= 0) {
        log.line("Info - No sound device: the game plays without sound");
        return 1;
    }
    if (!driver.open()) {
        log.line("Info - The sound device could not be opened (" + driver.lastError() +
                 "): the game plays without sound");
        return 1;
    }
    const std::string name = driver.deviceName();
    log.line("Info - Sound device: " + (name.empty() ? std::string("(the system's default, unnamed)") : name));
    return 0;
}

std::optional<fs::path> AudioMenager::audioPath(const std::string& file) const {
    // Normalising first lets "fx/../a.ogg" through as "a.ogg", while "../a.ogg" keeps its ".." and
    // is refused.
    fs::path rel = fs::path(file).lexically_normal();
    if (!safeRelative(rel)) return std::nullopt;
    return gameDir_ / "data" / "audio" / rel;
}

// The name must match exactly, and with duplicates the first in the list wins. The pointer leads
// into SoundList, which reading definitions clears, so don't keep it across a reload.
MFSound* AudioMenager::findSound(std::string_view name) {
    for (MFSound& s : SoundList)
        if (s.name == name) return &s;
    return nullptr;
}

const MFSound* AudioMenager::findSound(std::string_view name) const {
    for (const MFSound& s : SoundList)
        if (s.name == name) return &s;
    return nullptr;
}

const MFMusic* AudioMenager::findMusic(std::string_view name) const {
    for (const MFMusic& m : MusicList)
        if (m.name == name) return &m;
    return nullptr;
}

MFChannel* AudioMenager::findChannel(std::string_view channelName) {
    if (channelName == "music") return &musicChannel;
    if (channelName == "effects") return &effectsChannel;
    if (channelName == "environment") return &environmentChannel;
    return nullptr;
}

// ---- definitions -----------------------------------------------------------

void AudioMenager::LoadSounds() {
    driver = "OpenAL";
    fs::path file = gameDir_ / kDefinitionFile;
    std::string error;
    auto doc = XmlDocument::load(file, &error);
    readDefinitions(doc ? &*doc : nullptr, file.generic_string(), error);
}

bool AudioMenager::LoadSoundsFromText(std::string_view xml, std::string_view source) {
    std::string error;
    auto doc = XmlDocument::parse(xml, &error);
    return readDefinitions(doc ? &*doc : nullptr, source, error);
}

bool AudioMenager::readDefinitions(const XmlDocument* doc, std::string_view source, const std::string& error) {
    // The lists are emptied before the document is checked, so a failed load leaves no sounds
    // instead of the old ones. CreateGroups runs on that path as well, or the play lists would
    // still name pieces that are gone.
    SoundList.clear();
    MusicList.clear();
    if (!doc || !doc->root()) {
        CreateGroups();
        log_.line("Error - Can't Load sounds from xml " + std::string(source));
        if (!error.empty()) log_.line("Sounds file refused: " + error);
        return false;
    }
    for (const XmlNode& node : doc->root().children()) {
        std::string kind = node.name();
        if (kind == "Sound") {
            MFSound s;
            s.name = node.attrOr("name", "");
            s.filename = node.attrOr("filename", "");
            s.looping = static_cast<std::int16_t>(toInt(node.attrOr("looping", "0")));
            s.areaSound = toInt(node.attrOr("areaSound", "0"));
            s.def_vol = attrFloat(node, "volume", 1.0f);
            s.def_rate = attrFloat(node, "rate", 1.0f);
            s.def_pan = attrFloat(node, "pan", 0.0f);
            s.def_depth = attrFloat(node, "depth", 1.0f);
            s.channelName = node.attrOr("channel", "");
            if (!findChannel(s.channelName)) {
                // A sound must answer to some volume slider; the effects one
                // is the least surprising home for a misspelt channel.
                log_.line("Warning - Sound " + s.name + " has an unknown channel \"" + s.channelName +
                          "\"; it plays on the effects channel");
                s.channelName = "effects";
            }
            SoundList.push_back(std::move(s));
            MFSound& added = SoundList.back();
            // The fallback above makes sure that this is never null; the playing code uses
            // gChannel without testing it.
            added.gChannel = findChannel(added.channelName);
            added.init();
        } else if (kind == "Music") {
            // This entry holds the rotation data only. To be heard, the piece also needs a Sound
            // entry of the same name, because PlaySnd searches SoundList.
            MFMusic m = MFMusic::Create(node.attrOr("name", ""), toInt(node.attrOr("group", "0")));
            m.length = toInt(node.attrOr("length", "0"));
            MusicList.push_back(std::move(m));
        }
    }
    CreateGroups();
    return true;
}

void AudioMenager::CreateGroups() {
    group_all.name = "ALL";
    for (MGroup* g : {&group_all, &group_melody, &group_themes, &group_scary, &group_cave}) {
        g->Clear();
        g->cur = 0;
    }
    // The main theme is kept out of the list of all pieces, but it still joins its own group below
    // if it has one.
    for (const MFMusic& m : MusicList)
        if (m.name != kMainTheme) group_all.playList.push_back(m.name);
    for (const MFMusic& m : MusicList) {
        switch (m.group) {
        case MELODY_MUSIC: group_melody.playList.push_back(m.name); break;
        case THEME_MUSIC: group_themes.playList.push_back(m.name); break;
        case SCARY_MUSIC: group_scary.playList.push_back(m.name); break;
        case CAVE_MUSIC: group_cave.playList.push_back(m.name); break;
        // A piece with any other group number is in group_all only.
        default: break;
        }
    }
}

// ---- one sound -------------------------------------------------------------

void AudioMenager::Load(MFSound& s) {
    // The loaded sound is kept in s.snd and used again; a failed load leaves it empty, so the next
    // play tries the file again. Each call takes a new channel, even when one is already held.
    if (noSound_) return;
    auto path = audioPath(s.filename);
    if (!s.snd && path) {
        // Long pieces stream from disk; effects are decoded whole.
        bool stream = s.channelName == "music" || s.channelName == "environment";
        s.snd = driver_.load(*path, s.looping == 1, stream);
        if (!s.snd) log_.line("Sound file refused: " + driver_.lastError());
    }
    // A looping channel nobody holds could never be stopped again, so it is
    // stopped before being let go; a one-shot is left to play out.
    if (s.channel && s.looping == 1) s.channel->stop();
    // The remembered levels belong to the old channel. Kept, they would make an only-if-changed
    // send skip values the new channel has never received.
    s.sent = {};
    if (!s.snd) {
        s.channel.reset();
        log_.line("#######  Warning ! - Can't load the sound file: data/audio/" + s.filename);
        return;
    }
    s.channel = s.snd->cue();
}

namespace {
// One level of a sound's channel, set through `set` unless only a change is
// asked for and the channel already has the value.
void sendLevel(MFSound& s, std::optional<float> MFSound::SentLevels::*level, void (AudioChannel::*set)(float),
               float value, bool onlyChanged) {
    // An empty optional never equals a number, so the first send to a new channel always goes
    // through.
    std::optional<float>& last = s.sent.*level;
    if (onlyChanged && last == value) return;
    ((*s.channel).*set)(value);
    last = value;
}
}  // namespace

// The level is a product: a sound at 0.8 on a channel at 0.5 with master volume 1.0 is sent as
// 0.4. A moved slider thus reaches running sounds at the next update without touching s.vol.
void AudioMenager::applyVolume(MFSound& s, Send how) { sendVolume(s, s.vol * s.gChannel->vol * volume, how); }
void AudioMenager::sendVolume(MFSound& s, float level, Send how) {
    sendLevel(s, &MFSound::SentLevels::vol, &AudioChannel::setVolume, level, how == Send::IfChanged);
}
void AudioMenager::sendRate(MFSound& s, float rate, Send how) {
    sendLevel(s, &MFSound::SentLevels::rate, &AudioChannel::setRate, rate, how == Send::IfChanged);
}
void AudioMenager::sendPan(MFSound& s, float pan, Send how) {
    sendLevel(s, &MFSound::SentLevels::pan, &AudioChannel::setPan, pan, how == Send::IfChanged);
}

void AudioMenager::Play(MFSound& s) {
    if (s.gChannel->vol < kSilentChannel && volume < kSilentChannel && !s.isMusic()) return;
    // Short effects start at their target volume, as a fade would swallow them; everything else
    // starts at 0 and is raised by UpdateSound.
    s.vol = s.isShortEffect() ? s.newVol : 0.0f;
    Load(s);
    if (!s.channel) return;
    // Level, rate and pan are set before the start, so the first sample
    // already plays as it should.
    sendRate(s, s.rate);
    sendPan(s, s.pan);
    applyVolume(s);
    s.channel->resume();
}

void AudioMenager::setPause(MFSound& s, int flag) {
    // Without a channel there is nothing to pause or resume. The next music is put off by a random
    // pause from now instead, and s.pause keeps its value.
    if (!s.channel) {
        nextMusicTime = clock_.millis() + randomMusicPause();
        return;
    }
    if (flag == 1) {
        if (s.channel->isPlaying()) s.channel->pause();
    } else {
        s.channel->resume();
    }
    s.pause = flag;
}

void AudioMenager::UpdateSound(MFSound& s, const AudioFrame& frame) {
    std::int64_t now = clock_.millis();
    // Overrides any other volume during the start delay: a loop requested at 1000 ms stays silent
    // until 1050 ms.
    if (now < s.delayToStart) s.vol = 0.0f;

    if (s.areaSound == 1 && !s.stoping) {
        // Follows the mouse slightly: x = 0 gives -0.1, 500 gives 0 and 1000 gives 0.1.
        s.pan = (frame.mouseX / 500.0f - 1.0f) / 10.0f;
        if (s.channel) {
            sendRate(s, s.rate, Send::IfChanged);
            sendPan(s, s.pan, Send::IfChanged);
            applyVolume(s, Send::IfChanged);
        }
    }

    // At most one step is made per call, however long the frame was: after 100 ms the volume still
    // moves by one step, not six.
    if (now - s.timmer > kFadeTickMs) {
        s.timmer = now;
        if (s.stoping) {
            // A step of zero or less would never end the fade; stop at once.
            if (s.fadeStep > 0.0f && std::isfinite(s.fadeStep)) s.vol -= s.fadeStep;
            else s.vol = 0.0f;
            if (s.vol <= 0.0f) {
                // Clearing the flag when the current piece has faded out is what lets Update start
                // the one waiting in nextToPlay.
                if (s.name == LastPlayed) isPlayingMusic = 0;
                if (s.channel) s.channel->stop();
                s.stoping = 0;
                s.vol = 1.0f;
            }
        } else if (now < s.delayToStart) {
            // Held silent until the start delay has passed.
        } else if (s.vol < s.newVol) {
            // The clamp stops the volume from overshooting and then swinging around its target:
            // 0.98 goes to 1.0, not 1.03.
            s.vol = std::min(s.vol + kFadeInStep, s.newVol);
        } else if (s.vol > s.newVol) {
            s.vol = std::max(s.vol - kFadeInStep, s.newVol);
        }
        // Rate and depth jump to their targets at the tick; only the volume glides.
        s.rate = s.newRate;
        s.depth = s.newDepth;
    }

    if (!s.channel) return;
    if (s.gChannel->vol > kSilentChannel) {
        applyVolume(s, Send::IfChanged);
        sendRate(s, s.rate, Send::IfChanged);
        sendPan(s, s.pan, Send::IfChanged);
    } else {
        // On a channel that is turned off, other sounds are stopped, but music runs on at level 0
        // and can be heard again once the slider goes up.
        sendVolume(s, 0.0f, Send::IfChanged);
        if (!s.isMusic()) s.channel->stop();
    }
}

// ---- sounds by name ----------------------------------------------------------

MFSound* AudioMenager::PlaySnd(const std::string& name, float fadeStep, int restart) {
    MFSound* s = findSound(name);
    // A rule asking for a sound the data never defined plays in silence; it
    // is said once, so the fault is seen without flooding the log.
    if (!s && undefinedReported_.insert(name).second) log_.line("Warning - Sound " + name + " is not defined");
    // Null means no output or an undefined name. A record returned does not prove that the sound
    // is heard: its channel may be too quiet or its file may have failed to load.
    if (noSound_ || !s) return nullptr;
    s->delayToStart = clock_.millis() + (s->isShortEffect() ? 0 : kStartDelayMs);
    // Music may start on a quiet channel, so that it is already running when the volume is raised.
    bool mayStart = s->gChannel->vol > kAudibleChannel || s->isMusic();

    // The target goes back to the defined volume, so an earlier setVol does not carry over into a
    // new start.
    auto startFresh = [&] {
        s->vol = 0.0f;
        s->newVol = s->def_vol;
        if (mayStart) Play(*s);
    };

    if (!s->channel) {
        startFresh();
    } else if (restart == 0) {
        // With restart 0 a sound that is still playing is not cued again; usually only its targets
        // are reset, so rules may repeat the request without making it stutter.
        if (!s->channel->isPlaying()) {
            s->fadeStep = fadeStep;
            startFresh();
        } else if (s->gChannel->vol > kAudibleChannel) {
            s->Reset();
        } else if (s->isMusic()) {
            Play(*s);
        }
    } else {
        // Any other restart value cues the sound anew even while it plays. Load stops the old
        // channel of a loop but lets an old one-shot play out under the new one.
        s->fadeStep = fadeStep;
        startFresh();
    }
    return s;
}

// Lets go of the channel without a fade. The next PlaySnd then finds none and starts from the
// beginning.
void AudioMenager::DropSnd(const std::string& name) {
    MFSound* s = findSound(name);
    if (!s || !s->channel) return;
    // Same reason as in Load: an unreachable loop would play forever.
    if (s->looping == 1) s->channel->stop();
    s->channel.reset();
    s->sent = {};
}

void AudioMenager::StopSnd(const std::string& name, float fade) {
    MFSound* s = findSound(name);
    if (!s) return;
    // The fade is the volume lost per tick: 0.005 takes 200 ticks from full volume, 1.0 a single
    // one. Zero or less ends the sound at its next tick.
    s->fadeStep = fade;
    s->Stop(clock_.millis());
}

// Music is left running. No step is set here, so each sound fades with the fadeStep it had last.
void AudioMenager::StopAllSounds() {
    for (MFSound& s : SoundList) {
        if (s.isMusic()) continue;
        s.Stop(clock_.millis());
        log_.line("YES");
    }
}

void AudioMenager::setVol(const std::string& name, float volume, float fadeStep) {
    MFSound* s = findSound(name);
    if (!s) return;
    // The parameter hides the master volume of the same name. The glide to the new target uses
    // kFadeInStep; fadeStep is only kept for a later stop.
    s->newVol = volume;
    s->fadeStep = fadeStep;
}

void AudioMenager::PouseSnd(const std::string& name) {
    if (MFSound* s = findSound(name)) setPause(*s, 1);
}

void AudioMenager::ResumSnd(const std::string& name) {
    if (MFSound* s = findSound(name)) setPause(*s, 0);
}

void AudioMenager::setPan(const std::string& name, float pan) {
    MFSound* s = findSound(name);
    if (!s) return;
    // Sent at once if there is a channel. For an area sound the next update replaces it with the
    // pan taken from the mouse.
    s->pan = pan;
    if (s->channel) sendPan(*s, pan);
}

void AudioMenager::setRate(const std::string& name, float rate) {
    MFSound* s = findSound(name);
    // A rate of zero or less would freeze the sound; such requests are ignored.
    if (!s || !std::isfinite(rate) || rate <= 0.0f) return;
    // Both values are set, because the next tick copies newRate into rate and would otherwise
    // bring the old rate back.
    s->newRate = rate;
    s->rate = rate;
    if (s->channel) sendRate(*s, rate);
}

void AudioMenager::setDepth(const std::string& name, float depth) {
    if (MFSound* s = findSound(name)) s->newDepth = depth;
}

void AudioMenager::reset(const std::string& name) {
    if (MFSound* s = findSound(name)) s->Reset();
}

void AudioMenager::setAreaSnd(const std::string& name, int n) {
    // The sign is turned round: a caller passes -1 to get the 1 that UpdateSound tests for.
    if (MFSound* s = findSound(name)) s->areaSound = -n;
}

int AudioMenager::isPlaying(const std::string& name) const {
    const MFSound* s = findSound(name);
    return s && s->channel && s->channel->isPlaying() ? 1 : 0;
}

// ---- music -------------------------------------------------------------------

void AudioMenager::FadeInMusic(const std::string& name, float /*speed*/) {
    // The piece waits here until the current one has faded out, or starts at the next update if
    // none is playing. A second request before then replaces the first.
    nextToPlay = name;
    StopMusic("", kMusicFadeStep);
}

std::string AudioMenager::NextFromMusicGroup(int group) {
    MGroup* g = nullptr;
    switch (group) {
    case MELODY_MUSIC: g = &group_melody; break;
    case THEME_MUSIC: g = &group_themes; break;
    case SCARY_MUSIC: g = &group_scary; break;
    case CAVE_MUSIC: g = &group_cave; break;
    default: return {};
    }
    if (g->playList.empty()) return {};
    // The index moves before it is used, so with three pieces and cur at 0 the order is 1, 2, 0.
    // An unknown or empty group gives an empty name.
    ++g->cur;
    if (g->cur < 0 || static_cast<std::size_t>(g->cur) >= g->playList.size()) g->cur = 0;
    return g->playList[static_cast<std::size_t>(g->cur)];
}

void AudioMenager::PlayMusicGroup(int group, const std::string& avoid) {
    std::string name = NextFromMusicGroup(group);
    // One more try is enough to step past the piece to avoid; in a group holding only that piece
    // it comes up again.
    if (name == avoid) name = NextFromMusicGroup(group);
    if (!name.empty()) FadeInMusic(name, 0.0f);
}

void AudioMenager::PlayMusic(const std::string& name) {
    if (noSound_) return;
    log_.line("Info - PlayMusic - " + name);
    const MFMusic* m = findMusic(name);
    if (!m) return;
    // Due after the piece's length plus a random pause, all in milliseconds: a length of 120000
    // and a pause of 10000 make 130 seconds from now.
    nextMusicTime = clock_.millis() + m->length + randomMusicPause();
    log_.line("Info - Next Music - " + name);
    // Dropping the last piece first means that the same name asked for again also starts from the
    // beginning, although PlaySnd is called with restart 0.
    DropSnd(LastPlayed);
    // Only a piece that is really defined holds the rotation; an undefined
    // one would keep any faded-in piece waiting for ever.
    if (PlaySnd(name, 1.0f, 0)) isPlayingMusic = 1;
    LastPlayed = name;
}

void AudioMenager::StopMusic(const std::string& name, float fade) { StopSnd(name.empty() ? LastPlayed : name, fade); }

void AudioMenager::PouseMusic() {
    // Pausing nothing would stop the rotation with no piece to resume.
    if (!findSound(LastPlayed)) return;
    curPoused = LastPlayed;
    PNMT = nextMusicTime;
    // Zero means "not paused" in pouseStarted, so a pause at clock time 0 is stored as 1.
    pouseStarted = std::max<std::int64_t>(clock_.millis(), 1);
    PouseSnd(LastPlayed);
}

void AudioMenager::ResumMusic() {
    if (curPoused.empty()) return;
    // Frames the manager did not see (the window away, nothing updated) are
    // pause time too.
    if (haveUpdated_) PNMT += std::max<std::int64_t>(0, clock_.millis() - lastUpdate_);
    // The due time has moved on by the length of the pause: a piece due at 90000 and paused for
    // 5000 ms is now due at 95000.
    nextMusicTime = PNMT;
    LastPlayed = curPoused;
    pouseStarted = 0;
    ResumSnd(LastPlayed);
    // Back from silence with a short fade rather than a step.
    if (MFSound* s = findSound(LastPlayed); s && s->channel && !s->stoping) {
        s->vol = 0.0f;
        // The zero is sent straight away, or the old level would sound until the next update.
        if (s->channel->isPlaying()) applyVolume(*s);
    }
    curPoused.clear();
}

void AudioMenager::PlayNextMusic(bool inCave) {
    std::string name;
    if (!inCave) {
        name = NextFromMusicGroup(NextGroupIdx);
        // Outside caves the groups take turns: 0, 1, 2, 0. If the group is empty nothing starts
        // and nextMusicTime stays past, so the next update tries the following group.
        NextGroupIdx = static_cast<std::int16_t>(NextGroupIdx >= 2 ? 0 : NextGroupIdx + 1);
    } else {
        name = NextFromMusicGroup(CAVE_MUSIC);
    }
    if (!name.empty()) PlayMusic(name);
}

// ---- frame -------------------------------------------------------------------

void AudioMenager::Update(const AudioFrame& frame, int& pauseState) {
    std::int64_t now = clock_.millis();
    // The first call counts as no time passed, since there is no earlier update to measure from.
    std::int64_t sinceLast = haveUpdated_ ? now - lastUpdate_ : 0;
    lastUpdate_ = now;
    haveUpdated_ = true;

    if (!noSound_ && !isPlayingMusic && !nextToPlay.empty()) {
        std::string next = nextToPlay;
        // Cleared before the start, so a name that is not defined is tried once and not again on
        // each frame.
        nextToPlay.clear();
        PlayMusic(next);
    }

    for (MFSound& s : SoundList) UpdateSound(s, frame);

    if (pauseState == 1) pauseState = 2;

    if (!noSound_) {
        // During a pause the saved due time is pushed along with the clock instead of being
        // tested, so no new piece starts over the paused one.
        if (pouseStarted != 0) {
            PNMT += sinceLast;
        } else if (now > nextMusicTime) {
            if (meniMusic == 0) {
                PlayNextMusic(frame.inCave);
                isMenuMusic = 0;
            } else {
                // While menu music is on, the rotation only looks again after 5 seconds.
                nextMusicTime = now + kMenuMusicRetryMs;
            }
        }
        driver_.pump();
    }
}

// ---- voices ------------------------------------------------------------------

bool Voice::Play(AudioMenager& audio, const std::string& name) {
    audio.log_.line("Voice = " + name);
    // The Voice object ends with this call; its channel does not loop, so it is let go to play out
    // like other one-shots.
    Voice voice(name);
    return voice.PlaySnd(audio);
}

bool Voice::Load(AudioMenager& audio) {
    if (audio.noSound_) return false;
    // cnt marks that loading was tried. A second call repeats the first result, failure included,
    // without touching the disk.
    if (cnt != 0) return channel != nullptr;
    cnt = 1;
    fs::path file = fs::path(name + ".ogg");
    // The name must be one plain file name, so "a/b" is refused before any path is built.
    bool nameOk = !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
    if (nameOk) snd = audio.driver_.load(audio.gameDir_ / "data" / "audio" / "voice" / file, false, false);
    if (!snd) {
        audio.log_.line("Error - No Sound " + name + " file: " + name);
        return false;
    }
    channel = snd->cue();
    return channel != nullptr;
}

bool Voice::PlaySnd(AudioMenager& audio) {
    std::int64_t now = audio.clock_.millis();
    // With a line started at 10000, a request at 14999 is refused and one at 15000 is played. A
    // refused line is dropped, not queued.
    if (audio.lastVoiceStart_ && now - *audio.lastVoiceStart_ < kVoiceGapMs) return false;
    if (!Load(audio)) return false;
    // The level is set before the start so the line never begins loud.
    channel->setVolume(kVoiceVolume * audio.volume * audio.effectsChannel.vol);
    channel->resume();
    // Set only after a real start, so a missing file does not hold back the next line.
    audio.lastVoiceStart_ = now;
    return true;
}

}  // namespace qm
