// The one writer of an incremental update (report/pdf/), which the PDF/A
// file's document information and the signature both append through: on a
// small file, the exact bytes it appends, so that a change of layout shows
// here before it changes the files the program writes.
#include "report/pdf/IncrementalUpdate.h"
#include "report/pdf/PdfFile.h"

#include <QTest>

using report::pdf::IncrementalUpdate;
using report::pdf::PdfFile;

namespace {

QByteArray xrefLine(qint64 offset, int generation)
{
    return QByteArray::number(offset).rightJustified(10, '0') + ' ' +
           QByteArray::number(generation).rightJustified(5, '0') + " n \n";
}

// A file as Qt writes one, a classic table and a trailer with /Info and /ID,
// whose page has generation 2, which Qt never writes.
QByteArray smallPdf()
{
    const QList<QByteArray> objects = {
        "1 0 obj\n<<\n/Title (t)\n>>\nendobj\n",
        "2 0 obj\n<<\n/Type /Catalog\n/Pages 3 0 R\n>>\nendobj\n",
        "3 0 obj\n<<\n/Type /Pages\n/Kids [4 2 R]\n/Count 1\n>>\nendobj\n",
        "4 2 obj\n<<\n/Type /Page\n/Parent 3 0 R\n>>\nendobj\n",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QByteArray table = "xref\n0 5\n0000000000 65535 f \n";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        table += xrefLine(pdf.size(), i == 3 ? 2 : 0);
        pdf += objects[i];
    }
    const qsizetype tableAt = pdf.size();
    return pdf + table +
           "trailer\n<<\n/Size 5 \n/Info 1 0 R\n/Root 2 0 R\n/ID [ <ab> <ab> ]\n>>\n"
           "startxref\n" +
           QByteArray::number(tableAt) + " \n%%EOF\n";
}

} // namespace

class PdfUpdateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Objects in the order written; the table in the order of their numbers,
    // new objects (one after the other from the file's /Size) in one
    // subsection, each object replaced in one of its own and under its own
    // generation; the last trailer with /Size and a first /Prev in front of /ID.
    void appendsObjectsTableAndTrailer()
    {
        const QByteArray original = smallPdf();
        const std::optional<PdfFile> file = PdfFile::read(original);
        QVERIFY(file);
        IncrementalUpdate update(*file);
        const qint64 first = update.newObjectNumber();
        const qint64 second = update.newObjectNumber();
        QCOMPARE(first, 5);
        QCOMPARE(second, 6);
        update.write(4, "<<\n/Type /Page\n/Parent 3 0 R\n/Annots [5 0 R]\n>>");
        update.write(first, "<<\n/A 1\n>>");
        update.write(3, "<<\n/Type /Pages\n/Kids [4 2 R]\n/Count 1\n>>");
        update.write(second, "<<\n/B 2\n>>");
        const QByteArray updated = update.finish();

        const QByteArray objects = "4 2 obj\n<<\n/Type /Page\n/Parent 3 0 R\n/Annots [5 0 R]\n>>"
                                   "\nendobj\n"
                                   "5 0 obj\n<<\n/A 1\n>>\nendobj\n"
                                   "3 0 obj\n<<\n/Type /Pages\n/Kids [4 2 R]\n/Count 1\n>>"
                                   "\nendobj\n"
                                   "6 0 obj\n<<\n/B 2\n>>\nendobj\n";
        QCOMPARE(updated.left(original.size()), original);
        QCOMPARE(updated.mid(original.size(), objects.size()), objects);
        const qint64 tableAt = original.size() + objects.size();
        for (const qint64 number : {3, 4, 5, 6}) {
            const qint64 at = update.offsetOf(number);
            QVERIFY(at >= original.size());
            QCOMPARE(updated.mid(at).left(2), QByteArray::number(number) + ' ');
        }
        const qint64 previous = original.indexOf("\nxref\n") + 1;
        const QByteArray tail = "xref\n3 1\n" + xrefLine(update.offsetOf(3), 0) + "4 1\n" +
                                xrefLine(update.offsetOf(4), 2) + "5 2\n" +
                                xrefLine(update.offsetOf(5), 0) + xrefLine(update.offsetOf(6), 0) +
                                "trailer\n<<\n/Size 7\n/Info 1 0 R\n/Root 2 0 R\n/Prev " +
                                QByteArray::number(previous) +
                                "\n/ID [ <ab> <ab> ]\n>>\nstartxref\n" +
                                QByteArray::number(tableAt) + "\n%%EOF\n";
        QCOMPARE(updated.mid(tableAt), tail);
    }

    // A second update reads the first's objects and keeps the trailer's
    // order, /Prev in its place; a file that does not end its last line gets
    // the line ended before the update.
    void updatesAnUpdatedFile()
    {
        QByteArray original = smallPdf();
        original.chop(1);
        const std::optional<PdfFile> file = PdfFile::read(original);
        QVERIFY(file);
        IncrementalUpdate update(*file);
        update.write(1, "<<\n/Title (u)\n>>");
        const QByteArray once = update.finish();
        QCOMPARE(once.mid(original.size(), 9), QByteArray("\n1 0 obj\n"));

        const std::optional<PdfFile> updated = PdfFile::read(once);
        QVERIFY(updated);
        QCOMPARE(updated->object(1), QByteArray("<<\n/Title (u)\n>>"));
        QCOMPARE(updated->generation(4), 2);
        IncrementalUpdate again(*updated);
        again.write(4, "<<\n/Type /Page\n/Parent 3 0 R\n/Rotate 90\n>>");
        const QByteArray twice = again.finish();
        QVERIFY(twice.startsWith(once));
        const qint64 tableAt = twice.lastIndexOf("\nxref\n") + 1;
        QCOMPARE(twice.mid(tableAt), "xref\n4 1\n" + xrefLine(again.offsetOf(4), 2) +
                                         "trailer\n<<\n/Size 5\n/Info 1 0 R\n/Root 2 0 R\n/Prev " +
                                         QByteArray::number(updated->lastTableOffset()) +
                                         "\n/ID [ <ab> <ab> ]\n>>\nstartxref\n" +
                                         QByteArray::number(tableAt) + "\n%%EOF\n");
        const std::optional<PdfFile> read = PdfFile::read(twice);
        QVERIFY(read);
        QCOMPARE(read->object(1), QByteArray("<<\n/Title (u)\n>>"));
        QCOMPARE(read->object(4), QByteArray("<<\n/Type /Page\n/Parent 3 0 R\n/Rotate 90\n>>"));
    }
};

QTEST_GUILESS_MAIN(PdfUpdateTest)
#include "tst_pdf_update.moc"
