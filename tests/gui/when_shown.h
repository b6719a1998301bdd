// Acting on a modal Qt dialog from inside its own event loop.
#ifndef LUMENFOLD_TESTS_GUI_WHEN_SHOWN_H_
#define LUMENFOLD_TESTS_GUI_WHEN_SHOWN_H_

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

namespace lumenfold::testing {

// Runs `act` on the modal dialog of type T once it shows. Whatever `act`
// does, a failed check included, the dialog does not stay open.
template <class T>
void WhenShown(std::function<void(T*)> act) {
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    QVERIFY(dialog);
    act(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

}  // namespace lumenfold::testing

#endif  // LUMENFOLD_TESTS_GUI_WHEN_SHOWN_H_
