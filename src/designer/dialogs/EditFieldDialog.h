// "Edit Label / Field": text, field name and source of a label or field. OK needs at least one
// of the three.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QLineEdit;
class QPushButton;

namespace ff {

class TfrmEditField : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditField(QWidget* parent = nullptr);

    static const char* const EmptyMessage;

    QPlainTextEdit* mFieldText = nullptr;
    QLineEdit* edFieldName = nullptr;
    QPlainTextEdit* mFieldSource = nullptr;
    QPushButton* bOk = nullptr;
    QPushButton* bCancel = nullptr;

    void SetValues(const QString& sText, const QString& sName, const QString& sSource);
    QString FieldText() const;
    QString FieldName() const;
    QString FieldSource() const;

    // What "&Ok" does: closes with OK when something is filled in, else shows the message.
    void OkClicked();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace ff
