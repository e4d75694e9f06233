// SolutionExplorer shows the open workspace as the workspace module reads it: the solution,
// its projects, their filters (from the project file's Filter elements) and files. Activating
// a file (double-click or Enter) asks for it to be opened; a right click on a file asks for
// its context menu.
//
// Each file shows its CVS state with the status images of the file status model, read from
// CVS/Entries as the Wizard reads them. refreshStates() reads them again; the explorer does
// so by itself shortly after a listed folder, its CVS folder or a listed file changes.
// UI thread only.
#pragma once

#include <QFileSystemWatcher>
#include <QIcon>
#include <QTimer>
#include <QTreeWidget>

#include <vector>

namespace orvix::wwhiz {
class WWhizInterface;
}

namespace orvix::ide {

class SolutionExplorer : public QTreeWidget {
    Q_OBJECT
public:
    // The full path of a file item is kept under this role.
    static constexpr int kPathRole = Qt::UserRole + 1;

    static constexpr int kStateRole = Qt::UserRole + 2;

    explicit SolutionExplorer(QWidget* parent = nullptr);

    // Rebuilds the tree from what the interface holds now (it is refreshed first).
    void rebuild(wwhiz::WWhizInterface& workspace);
    // Shows that nothing is open.
    void showEmpty();
    // The item of a file, null when the tree does not hold it.
    QTreeWidgetItem* findFile(const QString& path) const;
    // Selects the file's item, opening the filters above it; nothing when it is not listed.
    void revealFile(const QString& path);

    // Reads every listed file's CVS state again and shows it.
    void refreshStates();
    // The status image index shown for a file (-1 when the file is not listed).
    int stateImage(const QString& path) const;

signals:
    void fileActivated(const QString& path);
    void fileContextMenuRequested(const QString& path, const QPoint& globalPos);

private:
    void watchListedFiles();
    const QIcon& stateIcon(int image);

    std::vector<QIcon> stateIcons_; // by status image index, made once
    QFileSystemWatcher watcher_;
    QTimer refreshTimer_;
};

} // namespace orvix::ide
