/*
 * Runs the external tool on a PDF and scans its output line by line with two patterns. A page line
 * opens a new PdfPage, and each word line after it adds a PdfWord to that page, with entities
 * decoded and the text put through normalisedText.
 */
#pragma once
// Reads a PDF back with pdftotext -bbox: every word with its box in points.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <vector>

namespace penko::test {

struct PdfWord {
    double xMin, yMin, xMax, yMax; // points from the page's top-left
    QString text;
};

struct PdfPage {
    double width = 0, height = 0;
    std::vector<PdfWord> words;
};

// pdftotext maps some glyphs back to other code points than CP932's.
inline QString normalisedText(QString s) {
    // Expected text compared with the result needs the right-hand forms: a U+00A5 yen sign in it
    // would not match the U+FFE5 returned here.
    s.replace(QChar(0x301C), QChar(0xFF5E)); // 〜 -> ～
    s.replace(QChar(0x00A5), QChar(0xFFE5)); // ¥ -> ￥
    s.replace(QChar(0x2014), QChar(0x2015)); // — -> ―
    return s;
}

// Gives an empty vector when no page line was read, for example when pdftotext cannot be started.
inline std::vector<PdfPage> readPdfWords(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, "-"});
    p.waitForFinished(30000);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    std::vector<PdfPage> pages;
    static const QRegularExpression pageRe(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    static const QRegularExpression wordRe(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (const QString& line : out.split('\n')) {
        if (auto m = pageRe.match(line); m.hasMatch()) {
            pages.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
        } else if (auto w = wordRe.match(line); w.hasMatch() && !pages.empty()) {
            QString t = w.captured(5);
            // The ampersand goes last: "&amp;lt;" must become the literal "&lt;", and decoding it
            // first would turn that into "<".
            t.replace("&lt;", "<")
                .replace("&gt;", ">")
                .replace("&quot;", "\"")
                .replace("&apos;", "'")
                .replace("&amp;", "&");
            pages.back().words.push_back({w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                                          w.captured(4).toDouble(), normalisedText(t)});
        }
    }
    return pages;
}

} // namespace penko::test
