#include "workingcopy/entries_info.h"

#include "host/services/output_services.h"
#include "platform/read_file.h"
#include "platform/unique_fd.h"
#include "workingcopy/entries_watch.h"
#include "workingcopy/entry_line.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace orvix {

namespace {
// The cache's hash table starts with this many buckets and grows as needed.
constexpr std::size_t kCacheBuckets = 257;

std::string_view EntriesSuffix(platform::PathStyle style) {
    return style == platform::PathStyle::Windows ? "\\Cvs\\Entries" : "/CVS/Entries";
}

// Opens and reads a whole file, recording its stamp from the open descriptor before the
// first read, so that a change during or after the read shows as a newer stamp next time.
// Only a plain file counts as opened: a folder, or a pipe or device that could block the
// caller for ever, is taken as no file. The open itself does not wait for a pipe's writer.
enum class ReadResult { Done, NotOpened, TooLarge, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string& text, FileStamp& stamp) {
    struct stat st {};
    switch (platform::ReadPlainFile(path, CCvsEntriesInfo::kMaxEntriesBytes, text, &st)) {
    case platform::ReadFileResult::Done:
        break;
    case platform::ReadFileResult::Missing:
    case platform::ReadFileResult::NotPlainFile:
        stamp = {};
        return ReadResult::NotOpened;
    case platform::ReadFileResult::TooLarge:
        stamp = {};
        return ReadResult::TooLarge;
    case platform::ReadFileResult::Failed:
        return ReadResult::Failed;
    }
    // The stamp of what was opened, taken before the read began.
    stamp = StampOf(st);
    return ReadResult::Done;
}

// The stamp of a plain file; anything else at the path counts as no file, as the read does.
FileStamp PlainFileStamp(const std::string& path) {
    FileStamp stamp = ReadFileStamp(path);
    return stamp.isRegular ? stamp : FileStamp{};
}

std::int64_t RealTimeNanos() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Whether the stamps of a snapshot read from readStart on will show any later write: both
// files were last changed well before the read. A write within the same tick of the file
// system's clock as the one read would otherwise leave every stamp as it was.
bool StampsWillShowChanges(const CEntriesSnapshot& snapshot, std::int64_t readStart) {
    const auto settled = [&](const FileStamp& stamp) {
        return !stamp.present || std::max(stamp.mtimeNanos, stamp.ctimeNanos) <
                                     readStart - CCvsEntriesInfo::kSettledNanos;
    };
    return settled(snapshot.EntriesTime()) && settled(snapshot.LogTime());
}

// Splits a path at its last separator; false when it has none.
bool SplitAtLastSeparator(std::string_view path, char separator, std::string_view& directory,
                          std::string_view& name) {
    const std::size_t pos = path.rfind(separator);
    if (pos == std::string_view::npos)
        return false;
    directory = path.substr(0, pos);
    name = path.substr(pos + 1);
    return true;
}
} // namespace

CCvsEntriesInfo::CCvsEntriesInfo(platform::PathStyle style, ChangeNotification notification,
                                 std::size_t watchLimit, std::chrono::milliseconds watchAfter)
    : style_(style), cache_(kCacheBuckets),
      watchFrom_(std::chrono::steady_clock::now() + watchAfter) {
    if (notification == ChangeNotification::Watch && style == platform::PathStyle::Native)
        watch_ = std::make_unique<CEntriesWatch>(watchLimit);
}

bool CCvsEntriesInfo::WatchingStarted() const {
    return watch_ && std::chrono::steady_clock::now() >= watchFrom_;
}

CCvsEntriesInfo::~CCvsEntriesInfo() = default;

std::string CCvsEntriesInfo::EntriesKey(std::string_view directory) const {
    const std::string_view suffix = EntriesSuffix(style_);
    std::string key;
    key.reserve(directory.size() + suffix.size() + 4);
    key.append(directory);
    key.append(suffix);
    return key;
}

std::size_t CCvsEntriesInfo::CachedDirectories() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

bool CCvsEntriesInfo::IsWatched(std::string_view directory) {
    const std::string key = EntriesKey(directory);
    std::lock_guard lock(mutex_);
    CollectChangesLocked();
    const auto it = cache_.find(key);
    return it != cache_.end() && it->second.watched;
}

void CCvsEntriesInfo::CollectChangesLocked() {
    if (!watch_)
        return;
    const bool othersKept = watch_->Collect([this](const std::string& key) {
        cache_.erase(key);
        if (const auto it = reading_.find(key); it != reading_.end())
            it->second.changed = true;
    });
    if (othersKept)
        return;
    // Events were lost or a path changed: nothing read before can be trusted.
    cache_.clear();
    for (auto& [key, reading] : reading_)
        reading.changed = true;
}

std::shared_ptr<const CEntriesSnapshot>
CCvsEntriesInfo::ReadSnapshot(const std::string& entriesPath, const std::string& logPath) const {
    std::string entriesText;
    FileStamp entriesTime;
    switch (ReadWholeFile(entriesPath, entriesText, entriesTime)) {
    case ReadResult::Done:
        break;
    case ReadResult::TooLarge:
        ReportTooLarge(entriesPath);
        return nullptr;
    case ReadResult::NotOpened:
    case ReadResult::Failed:
        return nullptr;
    }
    // A log that cannot be opened counts as none; one that opens but cannot be read
    // abandons the whole snapshot.
    std::optional<std::string> logText;
    FileStamp logTime;
    std::string text;
    switch (ReadWholeFile(logPath, text, logTime)) {
    case ReadResult::Done:
        logText = std::move(text);
        break;
    case ReadResult::NotOpened:
        logTime = {};
        break;
    case ReadResult::TooLarge:
        ReportTooLarge(logPath);
        return nullptr;
    case ReadResult::Failed:
        return nullptr;
    }
    return std::make_shared<const CEntriesSnapshot>(std::move(entriesText), entriesTime,
                                                    std::move(logText), logTime, style_);
}

void CCvsEntriesInfo::ReportTooLarge(const std::string& path) const {
    {
        std::lock_guard lock(reportMutex_);
        if (!reportedTooLarge_.insert(path).second)
            return; // said once per file and session
    }
    OutputServices::OutputLine("\"" + path + "\" is larger than " +
                                   std::to_string(kMaxEntriesBytes / (1024 * 1024)) +
                                   " MiB and is not read: the status of its folder's files is "
                                   "unknown.",
                               true);
}

bool CCvsEntriesInfo::SplitPath(std::string_view path, std::string_view& directory,
                                std::string_view& name) const {
    return SplitAtLastSeparator(path, platform::PathSeparator(style_), directory, name);
}

std::shared_ptr<const CEntriesSnapshot> CCvsEntriesInfo::GetEntries(const std::string& path,
                                                                    std::string& name) {
    std::string_view directory;
    std::string_view fileName;
    if (!SplitPath(path, directory, fileName)) {
        name = path;
        return nullptr;
    }
    name.assign(fileName);
    return GetDirectoryEntries(directory);
}

std::shared_ptr<const CEntriesSnapshot>
CCvsEntriesInfo::GetDirectoryEntries(std::string_view directory) {
    std::string key = EntriesKey(directory);
    if (watch_) {
        // Every change whose write has returned is queued by now: a watched snapshot that
        // no event made stale is what is on disk.
        std::lock_guard lock(mutex_);
        CollectChangesLocked();
        const auto it = cache_.find(key);
        if (it != cache_.end() && it->second.watched)
            return it->second.snapshot;
    }

    std::string logPath;
    logPath.reserve(key.size() + 4);
    logPath.append(key).append(".Log"); // the name cvs writes
    const FileStamp entriesNow = PlainFileStamp(key);
    const FileStamp logNow = PlainFileStamp(logPath);
    {
        std::lock_guard lock(mutex_);
        const auto it = cache_.find(key);
        if (it != cache_.end()) {
            Cached& cached = it->second;
            const auto unchanged = [&](const FileStamp& entries, const FileStamp& log) {
                return entries.SameVersion(cached.snapshot->EntriesTime()) &&
                       log.SameVersion(cached.snapshot->LogTime());
            };
            if (cached.watched)
                return cached.snapshot;
            if (unchanged(entriesNow, logNow)) {
                // Judged by stamps so far: watched from now on when it may be. The stamps
                // are taken again once armed, so that a change in between is not missed.
                if (!cached.watchRefused && WatchingStarted()) {
                    cached.watchRefused = !watch_->Arm(directory, key);
                    cached.watched = !cached.watchRefused &&
                                     unchanged(PlainFileStamp(key), PlainFileStamp(logPath));
                }
                return cached.snapshot;
            }
            cache_.erase(it);
        }
    }
    if (!entriesNow.present)
        return nullptr;

    // Armed before the read, so that a change during the read is reported.
    const bool watching = WatchingStarted();
    bool watched = false;
    if (watching) {
        std::lock_guard lock(mutex_);
        watched = watch_->Arm(directory, key);
        if (watched)
            ++reading_[key].readers;
    }
    const std::int64_t readStart = RealTimeNanos();
    std::shared_ptr<const CEntriesSnapshot> fresh = ReadSnapshot(key, logPath);

    std::lock_guard lock(mutex_);
    if (watched) {
        CollectChangesLocked();
        const auto it = reading_.find(key);
        const bool changed = it->second.changed;
        if (--it->second.readers == 0)
            reading_.erase(it);
        if (changed)
            return fresh; // a moment's view; the next lookup reads again
    }
    if (!fresh || (!watched && !StampsWillShowChanges(*fresh, readStart)))
        return fresh;
    cache_.insert_or_assign(std::move(key), Cached{fresh, watched, watching && !watched});
    return fresh;
}

std::string CCvsEntriesInfo::FindEntryLine(const std::string& path) {
    std::string name;
    std::shared_ptr<const CEntriesSnapshot> snapshot = GetEntries(path, name);
    if (!snapshot)
        return {};
    return std::string(snapshot->FindLine(name));
}

CEntryInfo CCvsEntriesInfo::ParseEntry(const std::string& path) {
    std::string name;
    std::shared_ptr<const CEntriesSnapshot> snapshot = GetEntries(path, name);
    return ParseEntryIn(path, name, snapshot.get());
}

CEntryInfo CCvsEntriesInfo::ParseEntryIn(const std::string& path, std::string_view name,
                                         const CEntriesSnapshot* snapshot) {
    CEntryInfo info;
    info.file = ReadFileStamp(path);
    const bool exists = info.file.present || PathExists(path.c_str());
    info.kind = exists ? EntryUnknown : EntryAbsent;
    if (!snapshot)
        return info;
    const std::string_view line = snapshot->FindLine(name);
    if (line.empty())
        return info;

    EntryFields fields = SplitEntryLine(line);
    info.kind = EntryFound;
    info.name = std::move(fields.name);
    info.revision = std::move(fields.revision);
    info.timestamp = std::move(fields.timestamp);
    info.options = std::move(fields.options);
    info.tagdate = std::move(fields.tagdate);

    info.timestampCheck = CompareEntryTime(
        info.file.present ? std::optional(info.file.mtimeSeconds) : std::nullopt, info.timestamp);
    if (info.timestampCheck != TimeSame && !info.revision.empty() && info.revision.front() == '-')
        info.timestampCheck = TimeRemoved;
    return info;
}

const CEntriesSnapshot* CEntriesBatch::SnapshotOf(std::string_view directory) {
    if (hasLast_ && directory == lastDirectory_)
        return last_;
    auto it = checked_.find(std::string(directory));
    if (it == checked_.end())
        it = checked_.emplace(std::string(directory), info_.GetDirectoryEntries(directory)).first;
    lastDirectory_.assign(directory);
    last_ = it->second.get();
    hasLast_ = true;
    return last_;
}

CEntryInfo CEntriesBatch::ParseEntry(const std::string& path) {
    std::string_view directory;
    std::string_view name;
    if (!info_.SplitPath(path, directory, name))
        return CCvsEntriesInfo::ParseEntryIn(path, path, nullptr);
    return CCvsEntriesInfo::ParseEntryIn(path, name, SnapshotOf(directory));
}

} // namespace orvix
