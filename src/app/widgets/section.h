#pragma once
// A card holding one part of a screen, with an optional bold title above its content.

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace vantrel {

class Section : public QFrame {
    Q_OBJECT
public:
    // `padding` is the inner space on every side (16 by default).
    explicit Section(const QString& title = QString(), QWidget* parent = nullptr, int padding = 16);

    QString title() const;
    void setTitle(const QString& title);  // empty hides the title row
    QLabel* titleLabel() const { return title_; }
    // The title row: widgets added here stand at its end (actions of the section).
    QHBoxLayout* headerLayout() const { return header_; }
    // Where the content goes, 12 px below the title.
    QVBoxLayout* contentLayout() const { return content_; }
    // Adds one widget to the content, stretched to the card's width.
    void setContent(QWidget* child);
    // Whether the content takes the card's spare height (a list filling a page) instead of
    // standing at the top with the spare room below it (the default).
    void setFillsHeight(bool fills);

private:
    QWidget* headerRow_;
    QHBoxLayout* header_;
    QLabel* title_;
    QVBoxLayout* outer_;
    QVBoxLayout* content_;
};

}  // namespace vantrel
