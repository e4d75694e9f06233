// SolutionExplorer shows the open workspace as the workspace module reads it: the solution,
// its projects, their filters (from the project file's Filter elements) and files. Activating
// a file (double-click or Enter) asks for it to be opened.
#pragma once

#include <QTreeWidget>

namespace orvix::wwhiz {
class WWhizInterface;
}

namespace orvix::ide {

class SolutionExplorer : public QTreeWidget {
    Q_OBJECT
public:
    // The full path of a file item is kept under this role.
    static constexpr int kPathRole = Qt::UserRole + 1;

    explicit SolutionExplorer(QWidget* parent = nullptr);

    // Rebuilds the tree from what the interface holds now (it is refreshed first).
    void rebuild(wwhiz::WWhizInterface& workspace);
    // Shows that nothing is open.
    void showEmpty();
    // The item of a file, null when the tree does not hold it.
    QTreeWidgetItem* findFile(const QString& path) const;
    // Selects the file's item, opening the filters above it; nothing when it is not listed.
    void revealFile(const QString& path);

signals:
    void fileActivated(const QString& path);
};

} // namespace orvix::ide
