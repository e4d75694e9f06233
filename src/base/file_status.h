// A file's CVS status as the working-copy layer reads it: the status flags, the indices of
// its status and attribute images, and the texts of its Entries line. Plain values; any thread.
#pragma once

#include <string>

namespace orvix {

// Status flags; the Wizard counts each bit.
inline constexpr unsigned CVSFILE_MODIFIED = 0x001;
inline constexpr unsigned CVSFILE_CONFLICT = 0x002;
inline constexpr unsigned CVSFILE_CONFLICT_RESOLVED = 0x004;
inline constexpr unsigned CVSFILE_REMOVED = 0x008;
inline constexpr unsigned CVSFILE_UNKNOWN = 0x010;
inline constexpr unsigned CVSFILE_ABSENT = 0x020;
inline constexpr unsigned CVSFILE_MISSING = 0x040;
inline constexpr unsigned CVSFILE_ADDED = 0x080;
inline constexpr unsigned CVSFILE_BINARY = 0x100;
inline constexpr unsigned CVSFILE_NO_FILE = 0x200;

// Indices into the status image list (a strip of 18 images, 16x16; 6, 7, 8, 11 and 12 unused).
enum StatusImage : int {
    ImageUnchangedText = 0,
    ImageUnchangedBinary = 1,
    ImageUnknown = 2,
    ImageAddedText = 3,
    ImageConflict = 4,
    ImageMissing = 5,
    ImageModifiedText = 9,
    ImageModifiedBinary = 10,
    ImageRemoved = 13,
    ImageAbsent = 14,
    ImageConflictResolved = 15,
    ImageAddedBinary = 16,
    ImageNoFile = 17,
};
inline constexpr int kStatusImageCount = 18;

// State images of the attribute list: none when the file does not exist.
enum AttributeImage : int {
    AttributeNone = 0,
    AttributeWritable = 1,
    AttributeReadOnly = 2,
};

struct CFileStatus {
    std::string description;
    std::string label;
    std::string revision;
    std::string tagdate;
    std::string options;
    std::string timestamp;
    unsigned flags = 0;
    int image = ImageUnchangedText;
    int attributeImage = AttributeNone;
};

} // namespace orvix
