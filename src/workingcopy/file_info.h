// CCvsFileInfo turns a file's Entries line and the file on disk into its CVS status: label,
// flags, description, the entry's texts and the indices of its status and attribute images.
// One instance serves the whole add-in (CvsFileInfo()); it lives until the module unloads.
#pragma once

#include "workingcopy/entries_info.h"

#include <memory>
#include <string>
#include <vector>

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

class CCvsFileInfo : public CCvsEntriesInfo {
public:
    enum class ImageList { Status, Attributes };

    // The two image lists, drawn by the UI layer, which installs its implementation with
    // SetImageCache. The status model only hands out indices into them.
    class CImageCache {
    public:
        virtual ~CImageCache() = default;
        // Builds each list that does not exist yet; idempotent.
        virtual void CreateImageLists() = 0;
        // Whether the list has been built.
        virtual bool HasImageList(ImageList which) const = 0;
        // Frees the lists; CreateImageLists builds them again.
        virtual void ReleaseImageLists() {}
    };

    explicit CCvsFileInfo(platform::PathStyle style = platform::PathStyle::Native,
                          ChangeNotification notification = ChangeNotification::Watch,
                          std::size_t watchLimit = platform::DirectoryWatcher::kKernelLimit,
                          std::chrono::milliseconds watchAfter = std::chrono::milliseconds(0));
    ~CCvsFileInfo() override;

    // One file's status, right after any change: a watched directory's snapshot is kept
    // until a change is reported, another's Entries and Entries.Log stamps are checked.
    CFileStatus GetFileStatus(const std::string& path);
    // One file's status within a batch, which checks each directory's Entries once.
    CFileStatus GetFileStatus(const std::string& path, CEntriesBatch& batch);
    // The statuses of many files, in the order given, as one batch.
    std::vector<CFileStatus> GetFileStatuses(const std::vector<std::string>& paths);
    // The entry's revision, empty when there is none.
    std::string GetFileRevision(const std::string& path);
    std::string GetFileDescription(const std::string& path);

    // Installs the UI's image lists (null removes them); the object owns them.
    void SetImageCache(std::unique_ptr<CImageCache> cache);
    CImageCache* GetImageCache() const { return imageCache_.get(); }
    // Builds the image lists when an image cache is installed; called at connection.
    void CreateImageLists();
    // Frees them again; called at disconnection.
    void ReleaseImageLists();

private:
    std::unique_ptr<CImageCache> imageCache_;
};

// The add-in's single status object.
CCvsFileInfo& CvsFileInfo();

} // namespace orvix
