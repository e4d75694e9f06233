#include "solution_explorer.h"

#include "wwhiz_interface.h"

#include <QFileInfo>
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
    showEmpty();
}

void SolutionExplorer::showEmpty() {
    clear();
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
        projectItem->setIcon(0, s->standardIcon(QStyle::SP_DirHomeIcon));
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
