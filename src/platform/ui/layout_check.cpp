/*
 * Walks the widgets of a shown window and collects a line of text for each control too small for
 * its text and each pair of overlapping siblings. Check handles the visible direct children of one
 * parent, then calls itself for each child that is not composite. Hidden children are skipped, so
 * a window that has not been shown yields no faults at all.
 */
#include "platform/ui/layout_check.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSizeGrip>
#include <QTabBar>
#include <QWidget>

namespace orvix::platform::ui {

namespace {
std::string Describe(const QWidget& w) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&w))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&w))
        text = button->text();
    else if (const auto* group = qobject_cast<const QGroupBox*>(&w))
        text = group->title();
    QString name = QString::fromLatin1(w.metaObject()->className());
    if (!w.objectName().isEmpty())
        name += QLatin1Char(' ') + w.objectName();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(40));
    // The text is cut to 40 characters, which keeps a fault line short when a label holds a
    // paragraph.
    return name.toStdString();
}

std::string Size(const QSize& s) {
    return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// The size the control needs to show its whole text, or an invalid size when its text
// scrolls or it has none of its own.
QSize Needed(const QWidget& w) {
    if (const auto* label = qobject_cast<const QLabel*>(&w)) {
        // A wrapping label can trade width for height, so only the height at its present width is
        // tested. The width of 0 can never exceed what the control has.
        if (label->wordWrap())
            return {0, label->heightForWidth(label->width())};
        return label->minimumSizeHint();
    }
    if (qobject_cast<const QAbstractButton*>(&w) || qobject_cast<const QGroupBox*>(&w))
        return w.minimumSizeHint();
    // A default QSize is invalid, which makes Check skip the size test for this widget.
    return {};
}

// Widgets drawn from parts of their own: their children are theirs to arrange.
bool IsComposite(const QWidget& w) {
    return qobject_cast<const QComboBox*>(&w) || qobject_cast<const QAbstractSpinBox*>(&w) ||
           qobject_cast<const QAbstractScrollArea*>(&w) || qobject_cast<const QTabBar*>(&w) ||
           qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QAbstractButton*>(&w);
}

void Check(const QWidget& parent, std::vector<std::string>& faults) {
    std::vector<const QWidget*> shown;
    // Child windows have their own place on the screen, so they cannot overlap the controls here.
    // Size grips are left out of both tests.
    for (const QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisible() && !qobject_cast<const QSizeGrip*>(child))
            shown.push_back(child);

    for (const QWidget* w : shown) {
        const QSize needed = Needed(*w);
        if (needed.isValid() && (needed.width() > w->width() || needed.height() > w->height()))
            faults.push_back(Describe(*w) + " needs " + Size(needed.expandedTo({0, 0})) + ", has " +
                             Size(w->size()));
        // The parts of a composite widget are not examined, but the widget itself is still
        // measured above and compared with its siblings below.
        if (!IsComposite(*w))
            Check(*w, faults);
    }
    // Starting at i + 1 reports each pair once. Siblings share the parent's coordinates, so their
    // rectangles compare directly. Controls that merely touch do not count: one at x 0 with width
    // 10 and another at x 10 do not intersect.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                faults.push_back(Describe(*shown[i]) + " overlaps " + Describe(*shown[j]));
}
} // namespace

std::vector<std::string> FindLayoutFaults(const QWidget& window) {
    std::vector<std::string> faults;
    Check(window, faults);
    return faults;
}

} // namespace orvix::platform::ui
