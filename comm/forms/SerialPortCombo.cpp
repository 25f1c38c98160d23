/*
 * Fills an editable combo box with the system's serial devices while letting any other path be
 * typed. A small list model holds the ports and gives the bare device to the field and the device
 * with its description to the list. Opening the list calls refreshPorts, which swaps the model's
 * ports and then puts the typed text back through setDevice.
 */
#include "SerialPortCombo.h"

#include "comm/SerialPortNames.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QSignalBlocker>

namespace
{

// An editable combo box shows an item's edit role in its field and the
// display role in its list: the device alone there, with its description here.
class SerialPortListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setPorts(QList<SerialPortChoice> ports)
    {
        beginResetModel();
        ports_ = std::move(ports);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(ports_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= ports_.size())
            return {};
        const SerialPortChoice& port = ports_[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return port.description.isEmpty() ? port.device : port.device + QStringLiteral(" - ") + port.description;
        case Qt::EditRole:
            return port.device;
        case Qt::ToolTipRole:
            return port.description;
        default:
            return {};
        }
    }

private:
    QList<SerialPortChoice> ports_;
};

} // namespace

SerialPortCombo::SerialPortCombo(QWidget* parent) : QComboBox(parent)
{
    setModel(new SerialPortListModel(this));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMinimumContentsLength(24);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setToolTip(QStringLiteral("A serial device of the system, or the path of any other (a pseudo-terminal, a link "
                              "under /dev/serial/by-id/)"));
    refreshPorts();
    setDevice(QString());
}

void SerialPortCombo::setDevice(const QString& device)
{
    // findData gives -1 for a path that is not listed; nothing is selected then and the text alone
    // carries the device.
    setCurrentIndex(findData(device, Qt::EditRole));
    setEditText(device);
}

void SerialPortCombo::refreshPorts()
{
    // The model reset can change the selection and the text, so the text is saved first and the
    // combo box's signals are held back until it is restored.
    const QSignalBlocker block(this);
    const QString text = currentText();
    static_cast<SerialPortListModel*>(model())->setPorts(SerialPortChoices());
    setDevice(text);
}

void SerialPortCombo::showPopup()
{
    refreshPorts();
    // Widens the list to its longest entry, since descriptions can make entries wider than the
    // field.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
    QComboBox::showPopup();
}
