/*
 * Gives hidden pages an Ignored size policy and the shown page its own, now and after each page
 * change.
 */
#include "StackFit.h"

#include <QSizePolicy>
#include <QStackedWidget>
#include <cstddef>
#include <vector>

namespace controls
{

void FitStackToShownPage(QStackedWidget& Stack)
{
    // The lambda keeps a copy of these policies, because it runs long after this function has
    // returned.
    std::vector<QSizePolicy> own;
    for (int i = 0; i < Stack.count(); ++i)
        own.push_back(Stack.widget(i)->sizePolicy());
    const auto fit = [&Stack, own](int shown) {
        for (int i = 0; i < static_cast<int>(own.size()) && i < Stack.count(); ++i)
            Stack.widget(i)->setSizePolicy(i == shown ? own[static_cast<std::size_t>(i)]
                                                      : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    };
    fit(Stack.currentIndex());
    QObject::connect(&Stack, &QStackedWidget::currentChanged, &Stack, fit);
}

} // namespace controls
