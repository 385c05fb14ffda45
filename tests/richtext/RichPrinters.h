/*
 * Turns a value into compact JSON for GoogleTest to print; a run is wrapped in a paragraph and a
 * paragraph in a document, so one conversion serves all three.
 */
#pragma once

// Readable test failures for rich documents.

#include "model/RichDoc.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <ostream>

inline void PrintTo(const RichDoc &doc, std::ostream *out)
{
    *out << QJsonDocument(doc.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const RichPara &para, std::ostream *out)
{
    PrintTo(RichDoc({para}), out);
}

inline void PrintTo(const RichRun &run, std::ostream *out)
{
    RichPara para;
    para.runs = {run};
    PrintTo(para, out);
}
