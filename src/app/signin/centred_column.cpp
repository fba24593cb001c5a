/*
 * Puts a page's contents in a frameless scroll area and hands back the inner widget for the caller
 * to fill.
 */
#include "app/signin/centred_column.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vantrel {

QWidget* centredColumn(QWidget* page, int maxWidth) {
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    scroll->setWidget(inner);
    auto* centre = new QHBoxLayout(inner);
    auto* body = new QWidget(inner);
    body->setMaximumWidth(maxWidth);
    centre->addStretch(1);
    // Stretches 1, 10 and 1 give the body about 10/12 of the width until maxWidth caps it; the
    // sides then share the rest.
    centre->addWidget(body, 10);
    centre->addStretch(1);
    new QVBoxLayout(body);
    return body;
}

}  // namespace vantrel
