#include "solution_explorer.h"

#include "command_icons.h"


#include "workingcopy/file_info.h"
#include "workingcopy/ui/image_cache.h"

#include <QFileInfo>
#include <QPixmap>
#include <QScrollBar>
#include <QSet>
#include <QSocketNotifier>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include <string>
#include <utility>

namespace orvix::ide {

namespace {

// The tree's own images: the style's standard icons would cost a search of the icon theme
// and the decoding of every size of them at each start. Drawn at the size asked for.
constexpr const char* kSolutionSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
    "<rect x='1.5' y='5.5' width='9' height='9' rx='1' fill='#8e6fc6' stroke='#4f3486'/>"
    "<rect x='5.5' y='1.5' width='9' height='9' rx='1' fill='#c4aef0' stroke='#4f3486'/></svg>";
constexpr const char* kProjectSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
    "<rect x='1.5' y='2.5' width='13' height='11' rx='1.5' fill='#6b9be0' stroke='#2b5597'/>"
    "<path d='M4 6.5h8M4 9h8M4 11.5h5' stroke='#ffffff' stroke-width='1.2'/></svg>";
constexpr const char* kFilterSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
    "<path d='M1.5 3.5h5l1.5 1.5h6.5v8.5h-13z' fill='#f0cd66' stroke='#9c7414'/>"
    "<path d='M1.5 6.5h13' stroke='#9c7414'/></svg>";

// A change is read once the writer (a CVS run replacing several files) is likely done.
constexpr int kRefreshDelayMs = 250;

// Project files lose their extension and other names keep it: "/w/hello.vcproj" gives "hello",
// while a folder "/w/lib.old" gives "lib.old".
QString ProjectTitle(const std::string& name) {
    const QFileInfo info(QString::fromStdString(name));
    const QString suffix = info.suffix().toLower();
    return suffix == "vcproj" || suffix == "vcxproj" ? info.completeBaseName() : info.fileName();
}

} // namespace

SolutionExplorer::SolutionExplorer(QWidget* parent) : QTreeWidget(parent) {
    setObjectName("solutionExplorer");
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setExpandsOnDoubleClick(true);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item, int) {
        const QString path = item->data(0, kPathRole).toString();
        if (!path.isEmpty())
            emit fileActivated(path);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QTreeWidgetItem* item = itemAt(pos);
        if (!item)
            return;
        const QString path = item->data(0, kPathRole).toString();
        if (!path.isEmpty()) {
            emit fileContextMenuRequested(path, viewport()->mapToGlobal(pos));
            return;
        }
        const QStringList files = filesBelow(*item);
        if (!files.isEmpty())
            emit nodeContextMenuRequested(files, viewport()->mapToGlobal(pos));
    });
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kRefreshDelayMs);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        if (std::exchange(layoutChanged_, false))
            rereadContents();
        else
            refreshStates();
    });
    showEmpty();
}

const QIcon& SolutionExplorer::stateIcon(int image) {
    if (stateIcons_.empty()) {
        workingcopy::ImageCache().CreateImageLists();
        const platform::ui::ImageList& images =
            workingcopy::ImageCache().GetImageList(workingcopy::CImageCache::Which::Status);
        for (const QImage& picture : images)
            stateIcons_.push_back(QIcon(QPixmap::fromImage(picture)));
        // One entry is the least the lookup below needs, since it falls back to index 0.
        if (stateIcons_.empty())
            stateIcons_.push_back(style()->standardIcon(QStyle::SP_FileIcon));
    }
    // An index outside the list shows the first image: with five images, both -1 and 5 give image
    // 0.
    return stateIcons_[image >= 0 && std::size_t(image) < stateIcons_.size() ? image : 0];
}

void SolutionExplorer::showState(QTreeWidgetItem& item, const QString& path, int image,
                                 const std::string& label) {
    const QString tip = label.empty() ? path : path + "\n" + QString::fromStdString(label);
    // An invalid QVariant also reads as 0, so isValid() is what tells a new item from one that
    // already shows image 0.
    const QVariant shown = item.data(0, kStateRole);
    if (shown.isValid() && shown.toInt() == image && item.toolTip(0) == tip)
        return; // unchanged: nothing to repaint
    // The index is kept as given, even where stateIcon() falls back to image 0, so the next
    // comparison and stateImage() see the real value.
    item.setData(0, kStateRole, image);
    item.setIcon(0, stateIcon(image));
    item.setToolTip(0, tip);
}

void SolutionExplorer::refreshStates() {
    // One batch for the whole tree: each folder's Entries is checked once per refresh.
    CEntriesBatch batch(CvsFileInfo());
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const QString path = (*it)->data(0, kPathRole).toString();
        if (path.isEmpty())
            continue;
        const CFileStatus status = CvsFileInfo().GetFileStatus(path.toStdString(), batch);
        showState(**it, path, status.image, status.label);
    }
}

int SolutionExplorer::stateImage(const QString& path) const {
    const QTreeWidgetItem* item = findFile(path);
    return item ? item->data(0, kStateRole).toInt() : -1;
}

void SolutionExplorer::stopWatching() {
    refreshTimer_.stop();
    layoutChanged_ = false;
    delete watchNotifier_;
    watchNotifier_ = nullptr;
    watch_.reset();
}

void SolutionExplorer::rereadContents() {
    if (shownName_.empty())
        return;
    // The tree is made anew: what was open and selected stays so where it still exists.
    const auto key = [](const QTreeWidgetItem* item) {
        QStringList parts;
        for (; item; item = item->parent())
            parts.prepend(item->data(0, kPathRole).toString().isEmpty()
                              ? item->text(0)
                              : item->data(0, kPathRole).toString());
        return parts.join(QLatin1Char('\n'));
    };
    QSet<QString> expanded;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if ((*it)->isExpanded())
            expanded.insert(key(*it));
    const QString current = currentItem() ? key(currentItem()) : QString();
    const int scroll = verticalScrollBar()->value();
    showContents(ReadExplorerContents(shownName_));
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const QString k = key(*it);
        if ((*it)->childCount() > 0 && expanded.contains(k))
            (*it)->setExpanded(true);
        if (!current.isEmpty() && k == current)
            setCurrentItem(*it);
    }
    verticalScrollBar()->setValue(scroll);
    emit contentsReread();
}

void SolutionExplorer::showEmpty() {
    clear();
    stopWatching();
    shownName_.clear();
    auto* item = new QTreeWidgetItem(this, {tr("No solution or folder open")});
    item->setFlags(Qt::ItemIsEnabled);
    item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
}

void SolutionExplorer::showContents(ExplorerContents contents) {
    if (contents.name.empty()) {
        showEmpty();
        return;
    }
    setUpdatesEnabled(false);
    clear();
    stopWatching();
    shownName_ = contents.name;
    if (solutionIcon_.isNull()) {
        const bool dark = PaletteIsDark(palette());
        solutionIcon_ = IconFromSvg(kSolutionSvg, dark);
        projectIcon_ = IconFromSvg(kProjectSvg, dark);
        filterIcon_ = IconFromSvg(kFilterSvg, dark);
    }
    const QFileInfo solutionInfo(QString::fromStdString(contents.name));
    const int projectCount = int(contents.projects.size());
    // The tree is put together before it joins the view, which then takes it in at once.
    auto* root = new QTreeWidgetItem(
        QStringList{QString("%1 (%2 project%3)")
                        .arg(solutionInfo.isDir() ? solutionInfo.fileName()
                                                  : solutionInfo.completeBaseName())
                        .arg(projectCount)
                        .arg(projectCount == 1 ? "" : "s")});
    root->setIcon(0, solutionIcon_);
    root->setToolTip(0, solutionInfo.absoluteFilePath());

    auto addNodes = [&](auto&& self, QTreeWidgetItem* parent,
                        const std::vector<ExplorerNode>& nodes) -> void {
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(nodes.size()));
        for (const ExplorerNode& node : nodes) {
            if (node.kind == ExplorerNode::Kind::Filter) {
                auto* filter = new QTreeWidgetItem(QStringList{QString::fromStdString(node.text)});
                filter->setIcon(0, filterIcon_);
                self(self, filter, node.children);
                items.append(filter);
                continue;
            }
            const QString path = QString::fromStdString(node.text);
            auto* item = new QTreeWidgetItem(QStringList{path.mid(path.lastIndexOf('/') + 1)});
            item->setData(0, kPathRole, path);
            showState(*item, path, node.image, node.label);
            items.append(item);
        }
        parent->addChildren(items);
    };
    QList<QTreeWidgetItem*> projectItems;
    for (const ExplorerProject& project : contents.projects) {
        auto* projectItem = new QTreeWidgetItem(QStringList{ProjectTitle(project.name)});
        projectItem->setIcon(0, projectIcon_);
        projectItem->setToolTip(0, QString::fromStdString(project.name));
        if (!project.active) {
            projectItem->setText(0, projectItem->text(0) + tr(" (unavailable)"));
            projectItem->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
        } else {
            addNodes(addNodes, projectItem, project.children);
            projectItems.append(projectItem);
        }
        root->addChild(projectItem);
    }
    addTopLevelItem(root);
    root->setExpanded(true);
    for (QTreeWidgetItem* projectItem : projectItems)
        projectItem->setExpanded(true);
    // Laid out now rather than after the first paint, which its scroll bar would then redo.
    executeDelayedItemsLayout();

    watch_ = std::move(contents.watch);
    if (watch_ && watch_->valid()) {
        watchNotifier_ = new QSocketNotifier(watch_->fd(), QSocketNotifier::Read, this);
        connect(watchNotifier_, &QSocketNotifier::activated, this, [this] {
            if (!watch_)
                return;
            const FolderWatch::Change change = watch_->DrainChanges();
            if (change == FolderWatch::Change::None)
                return;
            // A new file, folder or project entry is read once the writer is likely done,
            // as a change of state is.
            if (change == FolderWatch::Change::Layout)
                layoutChanged_ = true;
            refreshTimer_.start();
        });
    }
    setUpdatesEnabled(true);
}

QStringList SolutionExplorer::filesBelow(const QTreeWidgetItem& node) {
    QStringList files;
    const QString path = node.data(0, kPathRole).toString();
    if (!path.isEmpty())
        files.append(path);
    for (int i = 0; i < node.childCount(); ++i)
        files.append(filesBelow(*node.child(i)));
    return files;
}

// Walks the whole tree and compares paths exactly, case included. A file listed in two projects
// gives the one that comes first in the tree.
QTreeWidgetItem* SolutionExplorer::findFile(const QString& path) const {
    for (QTreeWidgetItemIterator it(const_cast<SolutionExplorer*>(this)); *it; ++it)
        if ((*it)->data(0, kPathRole).toString() == path)
            return *it;
    return nullptr;
}

void SolutionExplorer::revealFile(const QString& path) {
    // Items without a path read as an empty text, so a search for an empty path would find the
    // solution item; hence the check before it.
    QTreeWidgetItem* item = path.isEmpty() ? nullptr : findFile(path);
    if (!item)
        return;
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
}

} // namespace orvix::ide
