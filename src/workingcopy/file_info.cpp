/*
 * Builds a file's status from its parsed Entries line and the stamp of the file on disk. Each
 * query parses the entry, directly or through a batch, and passes it to StatusOf, which settles on
 * one timestamp check and derives label, flags, description and image from it, so these agree. The
 * image lists are separate: they are forwarded to an installed cache and play no part in computing
 * a status.
 */
#include "workingcopy/file_info.h"

namespace orvix {

namespace {
const char* LabelFor(TimestampCheck check) {
    switch (check) {
    case TimeSame:
        return "";
    case TimeChanged:
        return "Modified";
    case TimeConflict:
        return "Conflict";
    case TimeConflictResolved:
        return "Conflict Res.";
    case TimeRemoved:
        return "Removed";
    case TimeMissing:
        return "Missing";
    }
    // Reached only by a value outside the enumeration; the cases above cover each enumerator.
    return "";
}

// Gives only the bit specific to the check. TimeChanged yields 0 here because StatusOf adds the
// modified bit itself.
unsigned FlagFor(TimestampCheck check) {
    switch (check) {
    case TimeConflict:
        return CVSFILE_CONFLICT;
    case TimeConflictResolved:
        return CVSFILE_CONFLICT_RESOLVED;
    case TimeRemoved:
        return CVSFILE_REMOVED;
    case TimeMissing:
        return CVSFILE_MISSING;
    default:
        return 0;
    }
}

// Added is tested first: StatusOf passes TimeChanged for such files, which would otherwise select
// a modified image. Conflict, removed and missing have one image for text and binary alike.
int ImageFor(TimestampCheck check, bool added, bool binary) {
    if (added)
        return binary ? ImageAddedBinary : ImageAddedText;
    switch (check) {
    case TimeSame:
        return binary ? ImageUnchangedBinary : ImageUnchangedText;
    case TimeChanged:
        return binary ? ImageModifiedBinary : ImageModifiedText;
    case TimeConflict:
        return ImageConflict;
    case TimeConflictResolved:
        return ImageConflictResolved;
    case TimeRemoved:
        return ImageRemoved;
    case TimeMissing:
        return ImageMissing;
    }
    return ImageUnchangedText;
}

CFileStatus NoFileStatus() {
    CFileStatus status;
    status.flags = CVSFILE_NO_FILE;
    status.image = ImageNoFile;
    return status;
}

// Takes the entry by value so that its strings can be moved into the result.
CFileStatus StatusOf(CEntryInfo entry) {
    CFileStatus status;
    // Set before the kind is examined, so an unknown file that exists on disk still gets its
    // attribute image.
    if (entry.file.present)
        status.attributeImage = entry.file.ownerWritable ? AttributeWritable : AttributeReadOnly;

    switch (entry.kind) {
    case EntryUnknown:
        status.description = status.label = "Unknown";
        status.flags = CVSFILE_UNKNOWN;
        status.image = ImageUnknown;
        return status;
    case EntryAbsent:
        status.description = status.label = "Absent";
        status.flags = CVSFILE_UNKNOWN | CVSFILE_ABSENT;
        status.image = ImageAbsent;
        return status;
    case EntryFound:
        break;
    }

    const bool added = entry.revision == "0";
    const bool binary = entry.options == "-kb";
    // An added file has no repository time to compare with: it always counts as changed.
    const TimestampCheck check = added ? TimeChanged : entry.timestampCheck;

    status.label = LabelFor(check);
    status.flags = FlagFor(check);
    // Relies on the enumerators' values: changed, conflict, resolved and removed are positive,
    // while TimeSame (0) and TimeMissing (-1) stay unmodified. An added binary file ends with
    // 0x001 | 0x080 | 0x100 = 0x181.
    if (check > 0)
        status.flags |= CVSFILE_MODIFIED;
    if (added)
        status.flags |= CVSFILE_ADDED;
    if (binary)
        status.flags |= CVSFILE_BINARY;

    // An unchanged file shows its timestamp, another its label, as in "CVS File(a.c, 1.2,
    // Modified, , )" with no options or tagdate. This is a reference, so neither string may be
    // moved before the description is built.
    const std::string& third = check == TimeSame ? entry.timestamp : status.label;
    status.description.reserve(16 + entry.name.size() + entry.revision.size() + third.size() +
                               entry.options.size() + entry.tagdate.size());
    status.description.append("CVS File(")
        .append(entry.name)
        .append(", ")
        .append(entry.revision)
        .append(", ")
        .append(third)
        .append(", ")
        .append(entry.options)
        .append(", ")
        .append(entry.tagdate)
        .append(")");
    status.image = ImageFor(check, added, binary);

    // Moved last, because the description above still reads these strings.
    status.revision = std::move(entry.revision);
    status.tagdate = std::move(entry.tagdate);
    status.options = std::move(entry.options);
    status.timestamp = std::move(entry.timestamp);
    return status;
}
} // namespace

CCvsFileInfo::CCvsFileInfo(platform::PathStyle style, ChangeNotification notification,
                           std::size_t watchLimit, std::chrono::milliseconds watchAfter)
    : CCvsEntriesInfo(style, notification, watchLimit, watchAfter) {}

CCvsFileInfo::~CCvsFileInfo() = default;

CFileStatus CCvsFileInfo::GetFileStatus(const std::string& path) {
    // An empty path never reaches the parser.
    return path.empty() ? NoFileStatus() : StatusOf(ParseEntry(path));
}

CFileStatus CCvsFileInfo::GetFileStatus(const std::string& path, CEntriesBatch& batch) {
    return path.empty() ? NoFileStatus() : StatusOf(batch.ParseEntry(path));
}

std::vector<CFileStatus> CCvsFileInfo::GetFileStatuses(const std::vector<std::string>& paths) {
    std::vector<CFileStatus> statuses;
    statuses.reserve(paths.size());
    // One batch spans the loop, so files of the same directory share its Entries check. Empty and
    // repeated paths keep their places: result i belongs to paths[i].
    CEntriesBatch batch(*this);
    for (const std::string& path : paths)
        statuses.push_back(GetFileStatus(path, batch));
    return statuses;
}

std::string CCvsFileInfo::GetFileRevision(const std::string& path) {
    // Computes the whole status for one text, so a caller needing several fields should call
    // GetFileStatus once.
    return GetFileStatus(path).revision;
}

std::string CCvsFileInfo::GetFileDescription(const std::string& path) {
    return GetFileStatus(path).description;
}

void CCvsFileInfo::SetImageCache(std::unique_ptr<CImageCache> cache) {
    // Destroys the cache installed before, so a pointer taken earlier from GetImageCache no longer
    // holds.
    imageCache_ = std::move(cache);
}

void CCvsFileInfo::CreateImageLists() {
    // Does nothing without a cache, so SetImageCache must come first for lists to be built.
    if (imageCache_)
        imageCache_->CreateImageLists();
}

void CCvsFileInfo::ReleaseImageLists() {
    if (imageCache_)
        imageCache_->ReleaseImageLists();
}

CCvsFileInfo& CvsFileInfo() {
    // A process that is gone within its first second (orvix exec) never sets up a watch;
    // a host that stays watches the folders it looks up again.
    static CCvsFileInfo instance(platform::PathStyle::Native, ChangeNotification::Watch,
                                 platform::DirectoryWatcher::kKernelLimit, std::chrono::seconds(1));
    return instance;
}

} // namespace orvix
