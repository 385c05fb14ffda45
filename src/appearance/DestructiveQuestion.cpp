/*
 * Gives a message box's default and escape roles to its cancel button.
 */
#include "appearance/DestructiveQuestion.h"

#include <QMessageBox>
#include <QPushButton>

void DestructiveQuestion::keepCancelDefault(QMessageBox *box, QPushButton *cancel,
                                            QPushButton *destroy)
{
    // An auto-default button would become the default on gaining focus.
    destroy->setAutoDefault(false);
    destroy->setDefault(false);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
}
