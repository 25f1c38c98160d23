#pragma once
// The conversion log: paragraphs of styled runs in a rich-text document,
// written by the drive conversion and shown, saved as RTF or as plain text
// by its window.

#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <memory>

class QTextDocument;

// The log's styles, all 8 point.
enum class TConversionLogStyle {
    Normal = 0,     // Courier New
    Heading = 1,    // bold, blue
    Subheading = 2, // bold, navy
    Keywords = 3,   // italic, maroon
    Jump1 = 4,      // underlined, green
    Jump2 = 5,      // underlined, green
    Hyperlink = 6,
    Category = 7, // Arial, bold, black
    Note = 8,     // bold, red
    GrayNormal = 9,
    BlueNormal = 10,
    FontStyle = 11, // Arial, red
};

class TConversionLog
{
public:
    TConversionLog();
    ~TConversionLog();
    TConversionLog(const TConversionLog&) = delete;
    TConversionLog& operator=(const TConversionLog&) = delete;

    void Clear();
    // A new paragraph that starts with the run.
    void AddParagraph(const QString& Text, TConversionLogStyle Style);
    // A run at the end of the last paragraph (a first paragraph when there is none).
    void AddRun(const QString& Text, TConversionLogStyle Style);

    // The paragraphs' texts.
    QStringList Lines() const;
    bool IsEmpty() const { return paragraphs_ == 0; }
    QTextDocument& Document() const { return *document_; }

    // The log as plain text: tabs expanded to every eighth column, lines
    // wrapped at Width characters between fields (a converted line after its
    // arrow), a field wider than a line at a blank; continuation lines indented.
    QStringList WrappedLines(int Width = 80) const;
    // Each writes a temporary file and renames it over FileName; false when
    // that failed, with the system's reason in Why.
    bool SaveAsRtf(const QString& FileName, QString* Why = nullptr) const;
    bool SaveAsText(const QString& FileName, QString* Why = nullptr) const;

    static QTextCharFormat StyleFormat(TConversionLogStyle Style);

private:
    std::unique_ptr<QTextDocument> document_;
    int paragraphs_ = 0;
};
