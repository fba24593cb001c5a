#pragma once
// The global search (Ctrl+K): one field that finds products, customers and suppliers in the live
// lists, and documents by number in the store, each group capped at 8. What a role may not see is
// left out: documents only with the right to view sales, suppliers only with the right to manage
// parties, customers with that right or the right to sell, products with the right to sell or to
// manage products; costs are never shown.

#include <QDialog>
#include <QString>

#include <vector>

#include "core/services/global_search.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace vantrel {

class AppScope;

struct SearchChoice {
    QString kind;   // "product", "customer", "supplier" or "document"
    QString id;
    QString route;  // the module that shows it
};

class GlobalSearchDialog : public QDialog {
    Q_OBJECT
public:
    GlobalSearchDialog(AppScope* scope, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    QListWidget* results() const { return list_; }
    // The entries of the list as shown, group titles included ("Products", "Sales", names …).
    QStringList shownTexts() const;
    const std::vector<DocumentHit>& documents() const { return documents_; }

signals:
    // A result was opened (the dialog is closing).
    void chosen(const SearchChoice& choice);

private:
    void onTextChanged(const QString& text);
    void redraw();
    void openItem(QListWidgetItem* item);
    void addHeader(const QString& title);
    void addRow(const QString& icon, const QString& title, const QString& sub, const QString& end,
                const SearchChoice& choice);

    AppScope* scope_;
    QLineEdit* field_;
    QListWidget* list_;
    QString text_;
    std::vector<DocumentHit> documents_;
    std::vector<SearchChoice> choices_;
};

GlobalSearchDialog* showGlobalSearch(AppScope* scope, QWidget* context);

}  // namespace vantrel
