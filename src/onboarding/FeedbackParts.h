#pragma once

// The pieces the feedback sheet is built from, each drawing itself in the
// colours of the palette around it.

#include "onboarding/FeedbackMessage.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QImage>
#include <QWidget>

class QButtonGroup;
class QVariantAnimation;

// A rounded box in the card colour with a hairline border, behind a text
// field or editor placed inside it.
class FeedbackField : public QWidget
{
    Q_OBJECT

public:
    FeedbackField(qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};

// The kinds of message as a segmented control, one segment each.
class FeedbackKindPicker : public QWidget
{
    Q_OBJECT

public:
    explicit FeedbackKindPicker(QWidget *parent = nullptr);

    FeedbackKind kind() const;
    void setKind(FeedbackKind kind);
    QAbstractButton *segment(FeedbackKind kind) const;

Q_SIGNALS:
    void kindChosen(FeedbackKind kind);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QButtonGroup *m_group;
};

// One attached picture, 64 × 64 with rounded corners, and a small button
// over its top trailing corner that removes it.
class FeedbackThumbnail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 64;

    FeedbackThumbnail(const QByteArray &jpeg, QWidget *parent = nullptr);
    QAbstractButton *removeButton() const { return m_remove; }
    bool decoded() const { return !m_image.isNull(); }

Q_SIGNALS:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QAbstractButton *m_remove;
};

// The dashed tile that adds a picture.
class FeedbackAddTile : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FeedbackAddTile(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A full-width bar 44 points high in the accent colour with white text, or
// in faded grey while disabled; while busy it shows a spinner before the
// text.
class FeedbackBarButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FeedbackBarButton(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_busy = false;
    qreal m_spin = 0;
    QVariantAnimation *m_spinner;
};

// The round close button of a sheet's header.
class FeedbackCloseButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit FeedbackCloseButton(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
