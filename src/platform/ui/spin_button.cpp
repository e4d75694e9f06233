#include "platform/ui/spin_button.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvix::platform::ui {

CSpinButton::CSpinButton(QLineEdit* buddy, int min, int max, QWidget* parent)
    : QWidget(parent), buddy_(buddy), min_(min), max_(max) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, d = delta] { Step(d); });
        layout->addWidget(button);
    }
    setFixedWidth(16);
}

void CSpinButton::Step(int delta) {
    if (!buddy_ || !buddy_->isEnabled())
        return;
    bool ok = false;
    const int value = buddy_->text().trimmed().toInt(&ok);
    buddy_->setText(QString::number(std::clamp((ok ? value : min_) + delta, min_, max_)));
}

} // namespace orvix::platform::ui
