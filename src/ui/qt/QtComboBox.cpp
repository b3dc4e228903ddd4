// Combo boxes.
#include "ui/qt/QtComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "ui/qt/QtInput.h"
#include "ui/qt/QtPaintDevice.h"
#include "ui/qt/QtText.h"

namespace ui {

namespace {

// Keeps a QComboBox and a TCustomComboBox in step in both directions. Changes of the model arrive
// through Apply, which rewrites items, index or text, and opens or closes the list with ModelMoves
// set. The user's choices and popup requests go back through ChosenByUser and DropDownByUser,
// which do nothing while the peer itself is writing to the widget. For owner-drawn styles
// PaintModelItem renders the items, in the box and in the list. The widget can outlive its peer,
// so the peer's destructor detaches it and the painting code checks for a null model.
bool OwnerDrawn(const TCustomComboBox& comboBox) {
  return comboBox.Style() == csOwnerDrawFixed || comboBox.Style() == csOwnerDrawVariable;
}

// Paints one item through the model onto painter, within rect.
void PaintModelItem(TCustomComboBox& comboBox, QPainter& painter, const QRect& rect, int index,
                    TOwnerDrawState state) {
  // An empty rectangle would make a null image, which no painter can be opened on.
  if (rect.isEmpty()) return;
  // The item gets an image of its own, so the model draws from (0, 0) wherever the item lies: one
  // at (4, 40) of 100 by 16 is painted as {0, 0, 100, 16} and then copied to (4, 40).
  QImage buffer(rect.size(), QImage::Format_RGB32);
  {
    QPainter bufferPainter(&buffer);
    QtPaintDevice device(bufferPainter, {rect.width(), rect.height()}, &buffer);
    CallModelFromQt([&] { comboBox.PaintItem(device, index, {0, 0, rect.width(), rect.height()}, state); });
  }
  // The painter on the buffer ended with the block above, so the image is complete when it is
  // copied.
  painter.drawImage(rect.topLeft(), buffer);
}

// Opening and closing the list are the model's (DroppedDown); an owner-drawn
// box paints its chosen item through the model.
class ModelComboBox : public QComboBox {
 public:
  ModelComboBox(TCustomComboBox& comboBox, QWidget* parent) : QComboBox(parent), ComboBox(&comboBox) {}
  void SetPeer(QtComboBoxPeer* peer) { Peer = peer; }
  TCustomComboBox* Model() const { return ComboBox; }
  // Called when the peer goes. The widget is only deleted later and may still be painted or asked
  // for its popup; with both pointers null it falls back to plain QComboBox behaviour.
  void Detach() {
    Peer = nullptr;
    ComboBox = nullptr;
  }
  // The peer opens and closes the list for the model.
  bool ModelMoves = false;

  void showPopup() override {
    // A request by the user opens nothing here: it goes to the model, and the list opens when
    // Apply(PeerDropDown) calls again with ModelMoves set.
    if (Peer && !ModelMoves) {
      Peer->DropDownByUser(true);
      return;
    }
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // Unlike opening, closing happens first and is reported afterwards; a close that the model
    // ordered is not reported back to it.
    if (Peer && !ModelMoves) Peer->DropDownByUser(false);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!ComboBox || !OwnerDrawn(*ComboBox) || isEditable()) {
      QComboBox::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state = ComboBox->ItemDrawState(ComboBox->ItemIndex());
    state.Include(odComboBoxEdit);
    PaintModelItem(*ComboBox, painter, field, ComboBox->ItemIndex(), state);
  }

 private:
  TCustomComboBox* ComboBox;
  QtComboBoxPeer* Peer = nullptr;
};

// The cast is unchecked: it holds because the peer's constructor makes its widget as a
// ModelComboBox.
ModelComboBox& Box(QWidget& widget) { return static_cast<ModelComboBox&>(widget); }

// The list of an owner-drawn box: items drawn and measured by the model.
class ModelItemDelegate : public QStyledItemDelegate {
 public:
  explicit ModelItemDelegate(ModelComboBox& box) : QStyledItemDelegate(&box), Box(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!Box.Model()) return;
    TOwnerDrawState state;
    if (option.state & QStyle::State_Selected) state.Include(odSelected);
    if (!(option.state & QStyle::State_Enabled)) state.Include(odDisabled);
    PaintModelItem(*Box.Model(), *painter, option.rect, index.row(), state);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TCustomComboBox* comboBox = Box.Model();
    if (!comboBox) return QStyledItemDelegate::sizeHint(option, index);
    int height = comboBox->ItemHeight();
    if (comboBox->Style() == csOwnerDrawVariable) {
      CallModelFromQt([&] {
        // The structure goes in with the common item height, so a handler that leaves ItemHeight
        // alone keeps that height for the row.
        TMeasureItemStruct measure{ODT_COMBOBOX, static_cast<UINT>(index.row()), static_cast<UINT>(height)};
        comboBox->Perform(CN_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        height = static_cast<int>(measure.ItemHeight);
      });
    }
    return {QStyledItemDelegate::sizeHint(option, index).width(), height};
  }

 private:
  ModelComboBox& Box;
};

}  // namespace

QtComboBoxPeer::QtComboBoxPeer(TCustomComboBox& comboBox)
    : QtWinControlPeer(comboBox, new ModelComboBox(comboBox, QtParentWidgetFor(comboBox))) {
  ModelComboBox& box = Box(*Widget());
  box.SetPeer(this);
  box.setInsertPolicy(QComboBox::NoInsert);
  box.setContextMenuPolicy(Qt::NoContextMenu);
  // Style is fixed for the life of the peer: changing it makes the window anew.
  bool editable = !comboBox.IsListOnly();
  box.setEditable(editable);
  if (editable) {
    box.lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    WatchInput(*box.lineEdit());
  }
  if (OwnerDrawn(comboBox)) box.setItemDelegate(new ModelItemDelegate(box));
  QObject::connect(&box, &QComboBox::activated, &Context(), [this](int index) { ChosenByUser(index); });
}

QtComboBoxPeer::~QtComboBoxPeer() {
  if (QWidget* widget = Widget()) Box(*widget).Detach();
}

void QtComboBoxPeer::Apply(unsigned what) {
  ModelComboBox& box = Box(*Widget());
  TCustomComboBox& comboBox = ComboBox();
  switch (what) {
    case PeerItems:
      ApplyItems();
      break;
    case PeerItemIndex:
    case PeerText:
      // The index goes first, since changing it makes an editable QComboBox replace the text of
      // its line edit; the model's text is then written over that.
      if (box.currentIndex() != comboBox.ItemIndex()) box.setCurrentIndex(comboBox.ItemIndex());
      // Equal text is not set again, because setText would drop the selection and move the cursor
      // to the end.
      if (box.isEditable() && box.lineEdit()->text() != QStringFromAnsi(comboBox.Text()))
        box.lineEdit()->setText(QStringFromAnsi(comboBox.Text()));
      box.update();
      break;
    case PeerDropDown:
      box.ModelMoves = true;
      if (comboBox.DroppedDown())
        box.showPopup();
      else
        box.hidePopup();
      box.ModelMoves = false;
      break;
    case PeerItemHeight:
      box.update();
      break;
    default:
      QtWinControlPeer::Apply(what);
  }
}

void QtComboBoxPeer::ApplyItems() {
  ModelComboBox& box = Box(*Widget());
  TCustomComboBox& comboBox = ComboBox();
  box.clear();
  TStrings& items = comboBox.Items();
  for (int i = 0; i < items.Count(); ++i) box.addItem(QStringFromAnsi(items.Strings(i)));
  // Adding the first item to an empty QComboBox makes it current, so the model's index is set only
  // after the list is filled.
  box.setCurrentIndex(comboBox.ItemIndex());
  if (box.isEditable()) box.lineEdit()->setText(QStringFromAnsi(comboBox.Text()));
}

void QtComboBoxPeer::DropDownByUser(bool dropped) {
  if (FromModel()) return;
  Deliver([&] { ComboBox().SetDroppedDown(dropped); });
}

void QtComboBoxPeer::ChosenByUser(int index) {
  if (FromModel()) return;
  Deliver([&] { ComboBox().SelectByUser(index); });
}

}  // namespace ui
