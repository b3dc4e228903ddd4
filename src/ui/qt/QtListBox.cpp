// List boxes painted by the model.
#include "ui/qt/QtListBox.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "ui/qt/QtColor.h"
#include "ui/qt/QtInput.h"
#include "ui/qt/QtPaintDevice.h"

namespace ui {

namespace {

// Shows a list box whose items the model draws, with a scroll area supplying the window and the
// bar. Model changes reach the peer's Apply, which recomputes the scroll range and repaints;
// scrolling by the user goes the other way, through ScrolledByUser to SetTopIndex. The bar counts
// items, not pixels, so its value is a top index. The widget holds a bare pointer to the list box,
// which the peer's destructor clears so that a later paint does nothing.
class ModelListWidget : public QAbstractScrollArea {
 public:
  ModelListWidget(TCustomListBox& listBox, QWidget* parent) : QAbstractScrollArea(parent), ListBox(&listBox) {
    // Qt will not erase the viewport first, so painting has to cover every pixel; the buffer's
    // fill does that below the last item.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void Detach() { ListBox = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!ListBox) return;
    QWidget& view = *viewport();
    QSize size = view.size();
    if (size.isEmpty()) return;
    QImage buffer(size, QImage::Format_RGB32);
    buffer.fill(QColorOf(ListBox->Color()));
    {
      // The enclosing block ends this painter before the buffer is copied to the view.
      QPainter bufferPainter(&buffer);
      QtPaintDevice device(bufferPainter, {size.width(), size.height()}, &buffer);
      TCustomListBox& listBox = *ListBox;
      CallModelFromQt([&] {
        int count = listBox.Items().Count();
        for (int index = listBox.TopIndex(); index < count; ++index) {
          TRect rect = listBox.ItemRect(index);
          // With 20-pixel items from 0 in a view 50 high, those at 0, 20 and 40 are drawn and the
          // one at 60 ends the loop.
          if (rect.Top >= size.height()) break;
          TPaintDeviceState saved = device.State();
          device.IntersectClipRect(rect);
          listBox.PaintItem(device, index, rect, listBox.ItemDrawState(index));
          // Clips only ever shrink by intersection: without this, the second item would be cut to
          // the first one's rectangle and vanish.
          device.SetState(saved);
        }
      });
    }
    QPainter painter(&view);
    painter.drawImage(event->rect().topLeft(), buffer, event->rect());
  }

 private:
  TCustomListBox* ListBox;
};

ModelListWidget& List(QWidget& widget) { return static_cast<ModelListWidget&>(widget); }

}  // namespace

QtListBoxPeer::QtListBoxPeer(TCustomListBox& listBox)
    : QtWinControlPeer(listBox, new ModelListWidget(listBox, QtParentWidgetFor(listBox))) {
  ModelListWidget& list = List(*Widget());
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A scroll area gets its mouse events on the viewport, not on the outer widget.
  WatchInput(*list.viewport());
  QObject::connect(list.verticalScrollBar(), &QScrollBar::valueChanged, &Context(),
                   [this](int value) { ScrolledByUser(value); });
}

QtListBoxPeer::~QtListBoxPeer() {
  if (QWidget* widget = Widget()) List(*widget).Detach();
}

void QtListBoxPeer::Apply(unsigned what) {
  ModelListWidget& list = List(*Widget());
  switch (what) {
    case PeerBounds:
      // The base goes first, because the range depends on the viewport's height.
      QtWinControlPeer::Apply(what);
      ApplyScrollRange();
      break;
    case PeerItems:
    case PeerItemIndex:
    case PeerItemHeight:
    case PeerStyle:
    case PeerFocus:
      ApplyScrollRange();
      list.viewport()->update();
      if (what == PeerFocus) QtWinControlPeer::Apply(what);
      break;
    case PeerBorder:
      list.setFrameStyle(ListBox().BorderStyle() == bsSingle ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
      list.setLineWidth(2);
      break;
    case PeerColor:
    case PeerFont:
    case PeerEnabled:
      QtWinControlPeer::Apply(what);
      list.viewport()->update();
      break;
    default:
      QtWinControlPeer::Apply(what);
  }
}

void QtListBoxPeer::ApplyScrollRange() {
  ModelListWidget& list = List(*Widget());
  TCustomListBox& listBox = ListBox();
  int count = listBox.Items().Count();
  int height = list.viewport()->height();
  // The last top index that still fills the view: the list ends at its bottom.
  int lastTop = count;
  // Walks up from the end while whole items fit. Ten items of 20 in a height of 50: 20, then 40
  // fit, 60 does not, so lastTop is 8 and the page step 2.
  int filled = 0;
  while (lastTop > 0 && filled + listBox.ItemHeightOf(lastTop - 1) <= height) filled += listBox.ItemHeightOf(--lastTop);
  QScrollBar& bar = *list.verticalScrollBar();
  // The range precedes the value, since a scroll bar clamps its value to the range in force.
  bar.setRange(0, lastTop);
  bar.setPageStep(std::max(1, count - lastTop));
  bar.setSingleStep(1);
  bar.setValue(listBox.TopIndex());
}

void QtListBoxPeer::ScrolledByUser(int topIndex) {
  // The bar also signals when ApplyScrollRange moves it; such changes came from the model and must
  // not be sent back.
  if (FromModel()) return;
  Deliver([&] { ListBox().SetTopIndex(topIndex); });
}

}  // namespace ui
