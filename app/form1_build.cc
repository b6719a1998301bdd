/*
 * Turns the form1 tables into a live window. It creates every control under its parent, then sets
 * fonts and colours, texts and hints, the list, radio group, glyph and picture settings, the
 * screen-reader names and, last, the tab order. Every step after creation finds controls by the
 * object name given at creation. A name that finds no control of the required class throws
 * std::logic_error, so the tables and this code must agree. Callers apply the dialog settings and
 * the program icon separately.
 */
#include "form1_build.h"

#include <QIcon>
#include <QImage>
#include <stdexcept>
#include <string>

#include "lumenfold/natural_order.h"
#include "vcl/buttons.h"
#include "vcl/ext_ctrls.h"
#include "vcl/std_ctrls.h"

namespace lumenfold::form1 {
namespace {

// Each enumerator maps to its own vcl class; the final return is reached only by a value outside
// the enumeration.
QWidget* NewControl(ControlClass cls, QWidget* parent) {
  switch (cls) {
    case ControlClass::TLabel: return new vcl::TLabel(parent);
    case ControlClass::TEdit: return new vcl::TEdit(parent);
    case ControlClass::TBitBtn: return new vcl::TBitBtn(parent);
    case ControlClass::TListBox: return new vcl::TListBox(parent);
    case ControlClass::TGroupBox: return new vcl::TGroupBox(parent);
    case ControlClass::TImage: return new vcl::TImage(parent);
    case ControlClass::TRadioGroup: return new vcl::TRadioGroup(parent);
    case ControlClass::TCheckBox: return new vcl::TCheckBox(parent);
  }
  return nullptr;
}

// Looks the name up among all descendants and casts to T, so a missing name and a control of
// another class both throw. The default T, TControl, is what bounds, hints and fonts are set on.
template <class T = vcl::TControl>
T& Find(QWidget& form, const char* name) {
  auto* control = dynamic_cast<T*>(form.findChild<QWidget*>(QString::fromUtf8(name)));
  if (!control) throw std::logic_error(std::string("no control ") + name);
  return *control;
}

// A control of none of the classes below, such as the list box or the image, only gets the row's
// hint and show-hint flag.
void SetText(QWidget& form, const TextRow& row) {
  const QString text = QString::fromUtf8(row.text);
  QWidget* widget = &Find<QWidget>(form, row.name);
  if (auto* label = dynamic_cast<vcl::TLabel*>(widget)) label->SetCaption(text);
  if (auto* edit = dynamic_cast<vcl::TEdit*>(widget)) edit->SetText(text);
  if (auto* button = dynamic_cast<vcl::TBitBtn*>(widget)) button->SetCaption(text);
  if (auto* check = dynamic_cast<vcl::TCheckBox*>(widget)) check->SetCaption(text);
  if (auto* group = dynamic_cast<vcl::TGroupBox*>(widget)) group->SetCaption(text);
  if (auto* radio = dynamic_cast<vcl::TRadioGroup*>(widget)) radio->SetCaption(text);
  vcl::TControl& control = Find(form, row.name);
  // A null hint becomes an empty QString.
  control.SetHint(row.hint ? QString::fromUtf8(row.hint) : QString());
  control.SetShowHint(row.show_hint);
}

void CreateControls(QWidget& form) {
  for (const ControlRow& row : kControls) {
    // A parent must appear earlier in kControls than its children, or Find throws; GroupBox1 comes
    // before Image1, Label10 and RadioGroup1.
    QWidget* parent = row.parent ? &Find<QWidget>(form, row.parent) : &form;
    QWidget* widget = NewControl(row.cls, parent);
    widget->setObjectName(QString::fromUtf8(row.name));
    vcl::TControl& control = *vcl::AsControl(widget);
    control.SetBounds(row.left, row.top, row.width, row.height);
    control.SetTabOrder(row.tab_order);
  }
  // Before any text or font is set, so that it keeps its stored size.
  Find<vcl::TLabel>(form, kFixedSizeLabel).SetAutoSize(false);
}

void ApplyOtherSettings(QWidget& form) {
  auto& list = Find<vcl::TListBox>(form, "ListBox1");
  // The list keeps the scan's natural order: IMG_2 before IMG_10.
  list.SetItemOrder(NaturalLess);
  list.SetSorted(true);
  list.SetItemHeight(kListBoxItemHeight);
  list.SetTabStop(false);
  for (const RadioGroupRow& row : kRadioGroups) {
    auto& group = Find<vcl::TRadioGroup>(form, row.name);
    QStringList items;
    // Null slots are skipped, so RadioGroup2's row of eight slots, four names and four nulls
    // yields four items.
    for (const char* item : row.items) {
      if (item) items << QString::fromUtf8(item);
    }
    group.SetItems(items);
    group.SetColumns(row.columns);
    // Both rows give 3, so the fourth item starts selected.
    group.SetItemIndex(row.item_index);
    group.SetTabStop(true);
  }
  for (const GlyphRow& row : kGlyphs) {
    // A resource that fails to load gives a null QImage, which is passed on as is.
    Find<vcl::TBitBtn>(form, row.name).SetGlyph(QImage(QString::fromUtf8(row.resource)), row.num_glyphs);
  }
  Find<vcl::TImage>(form, "Image1").SetPicture(QImage(QString::fromUtf8(kColourStrip)));
}

void NameForScreenReaders(QWidget& form) {
  for (const SpokenRow& row : kSpokenNames) {
    const QString meaning = QString::fromUtf8(row.meaning);
    QWidget& widget = Find<QWidget>(form, row.name);
    if (auto* label = dynamic_cast<vcl::TLabel*>(&widget)) {
      label->SetMeaning(meaning);  // follows the caption from now on
    } else {
      // Controls other than labels get a fixed accessible name that does not change with their
      // contents.
      widget.setAccessibleName(meaning);
    }
  }
}

// Every file becomes one size of the same QIcon, and Qt picks the size closest to the size it
// draws.
QIcon LoadIcon(const std::array<const char*, 2>& files) {
  QIcon icon;
  for (const char* file : files) icon.addFile(QString::fromUtf8(file));
  return icon;
}

}  // namespace

void BuildWindow(vcl::TForm& form) {
  form.SetCaption(QString::fromUtf8(kWindow.caption));
  form.SetPosition(kWindow.left, kWindow.top);
  form.SetClientSize(kWindow.client_width, kWindow.client_height);
  form.SetFont(kWindow.font);
  form.SetIcon(LoadIcon(kWindowIcon));
  // Must precede the font and text loops, which find every control by name.
  CreateControls(form);
  // Fonts before texts would do as well: a label measures itself on both.
  for (const FontRow& row : kFonts) {
    vcl::TControl& control = Find(form, row.name);
    control.SetFont(row.font);
    if (row.background) control.SetColor(*row.background);
  }
  for (const TextRow& row : kTexts) SetText(form, row);
  ApplyOtherSettings(form);
  NameForScreenReaders(form);
  // Runs once every control exists, so the tab_order values of all rows are in place.
  form.UpdateTabOrder();
}

void ApplyDialogSettings(const FileDialogSettings& settings, vcl::TCommonFileDialog& dialog) {
  // A null title is stored as an empty QString.
  dialog.Title = settings.title ? QString::fromUtf8(settings.title) : QString();
  // The filter alternates descriptions and patterns separated by '|', and the dialog's FilterIndex
  // counts those pairs.
  dialog.Filter = QString::fromUtf8(settings.filter);
  dialog.Options = settings.options;
}

// Used for the application-wide icon, which is separate from the window's own icon.
QIcon ProgramIcon() { return LoadIcon(kProgramIcon); }

}  // namespace lumenfold::form1
