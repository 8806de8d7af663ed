#include "importcsvcommand.h"

#include "cliinteraction.h"
#include "commandcontext.h"
#include "exchange/csvimport.h"

namespace velmarsk {

ImportCsvCommand::ImportCsvCommand()
    : Command({.name = QStringLiteral("import-csv"),
               .arguments = {{.name = QStringLiteral("DATEI")}},
               .help = QStringLiteral(
                   "importiert die Flüge einer CSV-Tabelle (wie \"csv\" sie schreibt oder ein "
                   "Tabellenprogramm sie speichert), die noch fehlen, und gibt \"Datensätze: N\" und "
                   "\"importiert: M\" aus; jede abgelehnte Zeile als \"Zeile L: Grund\" auf der "
                   "Standardfehlerausgabe"),
               .guard = {.showing = true, .changing = true}}) {}

int ImportCsvCommand::execute(CommandContext& context) const {
    if (!context.open()) return kError;
    CsvImport import(context.book());
    if (!import.open(context.args().at(0))) {
        CliInteraction::printMessage(import.problem());
        return kError;
    }
    const ImportOutcome result = import.run();
    context.noteTotalNotWritten();
    return reportImport(result);
}

}  // namespace velmarsk
