// CCvsFileInfo turns a file's Entries line and the file on disk into its CVS status: label,
// flags, description, the entry's texts and the indices of its status and attribute images.
// One instance serves the whole add-in (CvsFileInfo()); it lives until the module unloads.
#pragma once

#include "base/file_status.h"
#include "workingcopy/entries_info.h"

#include <memory>
#include <string>
#include <vector>

namespace orvix {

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
