/*
 * Draws two arrow buttons in one widget and turns a left press into a step of the number in the
 * buddy edit. The edit's text is the only place the number is kept, so it is read afresh for each
 * step.
 */
#include "platform/ui/spin_button.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace orvix::platform::ui {

CSpinButton::CSpinButton(QLineEdit* buddy, int min, int max, QWidget* parent)
    : QWidget(parent), buddy_(buddy), min_(min), max_(max) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFocusPolicy(Qt::NoFocus);
}

QSize CSpinButton::sizeHint() const {
    const int height = buddy_ ? buddy_->sizeHint().height() : fontMetrics().height() + 8;
    return {16, height};
}

void CSpinButton::Step(int delta) {
    if (!buddy_ || !buddy_->isEnabled())
        return;
    bool ok = false;
    const int value = buddy_->text().trimmed().toInt(&ok);
    // The step is added before clamping. In a range of 1 to 10, an empty edit stepped up gives 2
    // and stepped down gives 1, while 50 comes back to 10 either way.
    buddy_->setText(QString::number(std::clamp((ok ? value : min_) + delta, min_, max_)));
}

void CSpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    // The lower half takes the odd pixel: a height of 21 is split into 10 and 11.
    const int half = height() / 2;
    for (const auto& [element, rect] :
         {std::pair{QStyle::PE_IndicatorArrowUp, QRect(0, 0, width(), half)},
          std::pair{QStyle::PE_IndicatorArrowDown, QRect(0, half, width(), height() - half)}}) {
        option.rect = rect;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &painter, this);
        style()->drawPrimitive(element, &option, &painter, this);
    }
}

void CSpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        Step(event->position().y() < height() / 2.0 ? 1 : -1);
}

} // namespace orvix::platform::ui
