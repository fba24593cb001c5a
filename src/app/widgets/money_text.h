#pragma once
// An amount with its currency symbol, shown as a figure (figure_text.h): left to right, its
// digits in equal cells, always whole.

#include <cstdint>

#include "app/widgets/figure_text.h"

namespace vantrel {

class MoneyText : public FigureText {
    Q_OBJECT
public:
    explicit MoneyText(int64_t amount = 0, QWidget* parent = nullptr);

    int64_t amount() const { return amount_; }
    void setAmount(int64_t amount);
    // Re-reads the process-wide currency symbol.
    void refresh();

private:
    int64_t amount_;
};

}  // namespace vantrel
