// The temporary copies of repository revisions that the external diff program is given.
//
// A copy is named after what it holds, so that the program's title says it and its syntax
// colouring follows the extension: main.c at revision 1.4 becomes "main.c.1.4.c". The
// copies of one connection live in a folder of their own, $TMPDIR/orvix-diff-XXXXXX (mode
// 0700), that holds a lock on its ".session" file while the connection lasts. A copy is
// made with mode 0600 and never over an existing file; a second copy of the same name gets
// a number in front ("2-main.c.1.4.c").
//
// Linux has no deletion at the next restart, so the folders are removed by the add-in: its
// own at disconnection, and at each connection those of earlier connections whose lock is
// free. Only folders that Orvix made are removed: owned by the user and holding the
// ".session" file; any other folder of that name is left alone. A folder is kept while a running program of the user names one of its files on its
// command line or works in it, as a diff program that is still open does; the next
// connection after that program ends removes it.
//
// IDE thread only; the process-wide object lives as long as the module.
#pragma once

#include "platform/unique_fd.h"

#include <string>
#include <string_view>

namespace orvix {

class DiffCopies {
public:
    DiffCopies() = default;
    ~DiffCopies();
    DiffCopies(const DiffCopies&) = delete;
    DiffCopies& operator=(const DiffCopies&) = delete;

    // "main.c" and "1.4" give "main.c.1.4.c"; a name without extension gets none
    // ("Makefile.1.4"). Characters that are not safe in a name ("/", control characters;
    // blanks and the like in the revision) become "_".
    [[nodiscard]] static std::string CopyName(std::string_view fileName,
                                              std::string_view revisionLabel);

    // Creates a new, empty copy for the file at the revision and returns its full path.
    // Empty, with *error set, when it could not be made.
    [[nodiscard]] std::string Create(std::string_view fileName, std::string_view revisionLabel,
                                     std::string* error = nullptr);

    // This connection's folder; empty until the first copy.
    [[nodiscard]] const std::string& Folder() const { return folder_; }

    // Removes the folders of ended connections under root ($TMPDIR when empty) that no
    // running program still shows.
    static void RemoveStale(const std::string& root = {});
    // The same under root, leaving keep (this connection's folder, empty when it has none)
    // alone. It touches nothing but the file system: any thread may call it.
    static void RemoveStale(const std::string& root, const std::string& keep);
    // Ends this connection's folder: removed unless a program still shows it, and its lock
    // let go either way, so that a later connection removes it.
    void Release();

    // The folder copies go in: $TMPDIR, else the system's temporary folder.
    [[nodiscard]] static std::string TempRoot();

private:
    bool OpenFolder(std::string* error);

    std::string folder_;
    platform::UniqueFd folderFd_;
    platform::UniqueFd lockFd_;
};

// The connection's copies.
DiffCopies& SessionDiffCopies();

} // namespace orvix
