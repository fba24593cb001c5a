/*
 * Creates an empty widget named "rootView", owned by `parent` if given.
 */
#include "app/root_view.h"

#include <QWidget>

namespace vantrel {

QWidget* createRootView(QWidget* parent) {
    auto* root = new QWidget(parent);
    root->setObjectName(QStringLiteral("rootView"));
    return root;
}

}  // namespace vantrel
