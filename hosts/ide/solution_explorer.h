// SolutionExplorer shows the open workspace as the workspace module reads it: the solution,
// its projects, their filters (from the project file's Filter elements) and files. Activating
// a file (double-click or Enter) asks for it to be opened; a right click on a file asks for
// its context menu, one on the solution, a project or a filter for the menu of that node,
// with the files below it.
//
// Each file shows its CVS state with the status images of the file status model, read from
// CVS/Entries as the Wizard reads them. refreshStates() reads them again; the explorer does
// so by itself shortly after anything changes in a listed file's folder or its CVS folder.
// UI thread only.
#pragma once

#include "explorer_contents.h"

#include <QIcon>
#include <QTimer>
#include <QTreeWidget>

#include <string>
#include <vector>

class QSocketNotifier;

namespace orvix::ide {

class SolutionExplorer : public QTreeWidget {
    Q_OBJECT
public:
    // The full path of a file item is kept under this role.
    static constexpr int kPathRole = Qt::UserRole + 1;

    static constexpr int kStateRole = Qt::UserRole + 2;

    explicit SolutionExplorer(QWidget* parent = nullptr);

    // Shows the workspace read into contents (nothing open when its name is empty) and
    // watches its folders with the contents' watch.
    void showContents(ExplorerContents contents);
    // Shows that nothing is open.
    void showEmpty();
    // The item of a file, null when the tree does not hold it.
    QTreeWidgetItem* findFile(const QString& path) const;
    // Selects the file's item, opening the filters above it; nothing when it is not listed.
    void revealFile(const QString& path);

    // Reads every listed file's CVS state again and shows what changed.
    void refreshStates();
    // Reads the shown workspace again (its solution, projects or folders) and shows it,
    // keeping what was open and selected; the explorer does so by itself shortly after a
    // project file changes or a file or folder appears in a folder workspace.
    void rereadContents();
    // The status image index shown for a file (-1 when the file is not listed).
    int stateImage(const QString& path) const;
    // The files below a node (the solution, a project or a filter), in tree order.
    static QStringList filesBelow(const QTreeWidgetItem& node);

signals:
    void fileActivated(const QString& path);
    void fileContextMenuRequested(const QString& path, const QPoint& globalPos);
    void nodeContextMenuRequested(const QStringList& files, const QPoint& globalPos);
    // The workspace was read again after it changed on disk.
    void contentsReread();

private:
    void stopWatching();
    const QIcon& stateIcon(int image);
    void showState(QTreeWidgetItem& item, const QString& path, int image, const std::string& label);

    std::vector<QIcon> stateIcons_; // by status image index, made once
    QIcon solutionIcon_, projectIcon_, filterIcon_; // made at the first workspace shown
    std::unique_ptr<FolderWatch> watch_;
    QSocketNotifier* watchNotifier_ = nullptr;
    QTimer refreshTimer_;
    bool layoutChanged_ = false; // the next refresh reads the workspace again
    std::string shownName_;      // the workspace shown; empty when none
};

} // namespace orvix::ide
