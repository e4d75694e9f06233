#include "solution_explorer.h"

#include "wwhiz_interface.h"

#include "workingcopy/file_info.h"
#include "workingcopy/ui/image_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSet>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include <string>

namespace orvix::ide {

namespace {

const std::string* Attribute(const wwhiz::XmlNode& node, const char* name) {
    return node.FindAttribute(name);
}

const wwhiz::XmlNode* FindFirst(const wwhiz::XmlNode& root, const std::string& name) {
    if (root.GetName() == name)
        return &root;
    for (const wwhiz::XmlNode* child = root.GetFirstChild(); child; child = child->GetNextSibling())
        if (const wwhiz::XmlNode* found = FindFirst(*child, name))
            return found;
    return nullptr;
}

// A change is read once the writer (a CVS run replacing several files) is likely done.
constexpr int kRefreshDelayMs = 250;
// Beyond this many files only their folders are watched.
constexpr int kMaxWatchedFiles = 4000;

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
        const QString path = item ? item->data(0, kPathRole).toString() : QString();
        if (!path.isEmpty())
            emit fileContextMenuRequested(path, viewport()->mapToGlobal(pos));
    });
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kRefreshDelayMs);
    connect(&refreshTimer_, &QTimer::timeout, this, &SolutionExplorer::refreshStates);
    auto later = [this] { refreshTimer_.start(); };
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, later);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, later);
    showEmpty();
}

const QIcon& SolutionExplorer::stateIcon(int image) {
    if (stateIcons_.empty()) {
        workingcopy::ImageCache().CreateImageLists();
        const platform::ui::ImageList& images =
            workingcopy::ImageCache().GetImageList(workingcopy::CImageCache::Which::Status);
        for (const QImage& picture : images)
            stateIcons_.push_back(QIcon(QPixmap::fromImage(picture)));
        if (stateIcons_.empty())
            stateIcons_.push_back(style()->standardIcon(QStyle::SP_FileIcon));
    }
    return stateIcons_[image >= 0 && std::size_t(image) < stateIcons_.size() ? image : 0];
}

void SolutionExplorer::refreshStates() {
    // One batch for the whole tree: each folder's Entries is checked once per refresh.
    CEntriesBatch batch(CvsFileInfo());
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const QString path = (*it)->data(0, kPathRole).toString();
        if (path.isEmpty())
            continue;
        const CFileStatus status = CvsFileInfo().GetFileStatus(path.toStdString(), batch);
        (*it)->setData(0, kStateRole, status.image);
        (*it)->setIcon(0, stateIcon(status.image));
        const QString label = QString::fromStdString(status.label);
        (*it)->setToolTip(0, label.isEmpty() ? path : path + "\n" + label);
    }
}

int SolutionExplorer::stateImage(const QString& path) const {
    const QTreeWidgetItem* item = findFile(path);
    return item ? item->data(0, kStateRole).toInt() : -1;
}

void SolutionExplorer::watchListedFiles() {
    if (const QStringList old = watcher_.files() + watcher_.directories(); !old.isEmpty())
        watcher_.removePaths(old);
    QSet<QString> folders;
    QStringList files;
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const QString path = (*it)->data(0, kPathRole).toString();
        if (path.isEmpty())
            continue;
        const QString folder = QFileInfo(path).absolutePath();
        folders.insert(folder);
        folders.insert(QDir(folder).filePath("CVS"));
        if (files.size() < kMaxWatchedFiles && QFileInfo::exists(path))
            files << path;
    }
    QStringList watched;
    for (const QString& folder : folders)
        if (QFileInfo(folder).isDir())
            watched << folder;
    if (!watched.isEmpty())
        watcher_.addPaths(watched);
    if (!files.isEmpty())
        watcher_.addPaths(files);
}

void SolutionExplorer::showEmpty() {
    clear();
    if (const QStringList old = watcher_.files() + watcher_.directories(); !old.isEmpty())
        watcher_.removePaths(old);
    auto* item = new QTreeWidgetItem(this, {tr("No solution or folder open")});
    item->setFlags(Qt::ItemIsEnabled);
    item->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
}

void SolutionExplorer::rebuild(wwhiz::WWhizInterface& workspace) {
    workspace.RefreshFileList();
    const std::string& name = workspace.GetWorkspaceName();
    if (name.empty()) {
        showEmpty();
        return;
    }
    setUpdatesEnabled(false);
    clear();
    QStyle* s = style();
    const QIcon folderIcon = s->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = s->standardIcon(QStyle::SP_FileIcon);
    const QIcon projectIcon = s->standardIcon(QStyle::SP_DirHomeIcon);
    const QFileInfo solutionInfo(QString::fromStdString(name));
    const wwhiz::WWhizProjectList& projects = workspace.GetProjectList();
    auto* root = new QTreeWidgetItem(
        this,
        {QString("%1 (%2 project%3)")
             .arg(solutionInfo.isDir() ? solutionInfo.fileName() : solutionInfo.completeBaseName())
             .arg(projects.GetCount())
             .arg(projects.GetCount() == 1 ? "" : "s")});
    root->setIcon(0, s->standardIcon(QStyle::SP_DriveHDIcon));
    root->setToolTip(0, solutionInfo.absoluteFilePath());

    for (int p = 0; p < projects.GetCount(); ++p) {
        const wwhiz::WWhizProject* project = projects.Get(p);
        if (!project)
            continue;
        auto* projectItem = new QTreeWidgetItem(root, {ProjectTitle(project->GetName())});
        projectItem->setIcon(0, projectIcon);
        projectItem->setToolTip(0, QString::fromStdString(project->GetName()));
        if (!project->IsActive()) {
            projectItem->setText(0, projectItem->text(0) + tr(" (unavailable)"));
            projectItem->setForeground(0, palette().brush(QPalette::Disabled, QPalette::Text));
            continue;
        }
        const std::string projectDir =
            QFileInfo(QString::fromStdString(project->GetName())).absolutePath().toStdString();
        auto addFile = [&](QTreeWidgetItem* parent, const std::string& fullPath) {
            const QString path = QString::fromStdString(fullPath);
            auto* item = new QTreeWidgetItem(parent, {QFileInfo(path).fileName()});
            item->setIcon(0, fileIcon);
            item->setToolTip(0, path);
            item->setData(0, kPathRole, path);
        };
        // The project file's tree: Filters become folders, Files their items, in order.
        auto addChildren = [&](auto&& self, QTreeWidgetItem* parent,
                               const wwhiz::XmlNode& node) -> void {
            for (const wwhiz::XmlNode* child = node.GetFirstChild(); child;
                 child = child->GetNextSibling()) {
                if (child->GetName() == "Filter") {
                    const std::string* filterName = Attribute(*child, "Name");
                    auto* filter = new QTreeWidgetItem(
                        parent, {QString::fromStdString(filterName ? *filterName : "")});
                    filter->setIcon(0, folderIcon);
                    self(self, filter, *child);
                } else if (child->GetName() == "File") {
                    if (const std::string* relative = Attribute(*child, "RelativePath")) {
                        std::string path = *relative;
                        workspace.ResolveFilename(projectDir, path);
                        addFile(parent, path);
                    }
                }
            }
        };
        const wwhiz::XmlNode* xmlRoot = project->GetXmlRoot();
        const wwhiz::XmlNode* files = xmlRoot ? FindFirst(*xmlRoot, "Files") : nullptr;
        if (files) {
            addChildren(addChildren, projectItem, *files);
        } else {
            const wwhiz::WWhizFileList& list = project->GetFileList();
            for (int f = 0; f < list.GetCount(); ++f)
                if (const wwhiz::WWhizFile* file = list.Get(f))
                    addFile(projectItem, file->GetFullName());
        }
        projectItem->setExpanded(true);
    }
    root->setExpanded(true);
    refreshStates();
    watchListedFiles();
    setUpdatesEnabled(true);
}

QTreeWidgetItem* SolutionExplorer::findFile(const QString& path) const {
    for (QTreeWidgetItemIterator it(const_cast<SolutionExplorer*>(this)); *it; ++it)
        if ((*it)->data(0, kPathRole).toString() == path)
            return *it;
    return nullptr;
}

void SolutionExplorer::revealFile(const QString& path) {
    QTreeWidgetItem* item = path.isEmpty() ? nullptr : findFile(path);
    if (!item)
        return;
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    setCurrentItem(item);
    scrollToItem(item);
}

} // namespace orvix::ide
