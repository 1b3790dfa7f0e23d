import QtQuick
import Velandra

// The confirmation before an entry is deleted: moved to the trash from the lists and the
// details, deleted for ever from the trash itself.
ConfirmationDialog {
    id: dialog

    // Deleting from the lists moves to the trash; the trash itself deletes for ever.
    property bool forEver: false

    cancelName: "cancelDeleteButton"
    confirmName: "confirmDeleteButton"
    message: dialog.forEver
             ? "Sicuro di voler eliminare la password? Questa operazione non è reversibile!"
             : "Spostare la password nel cestino? Potrai ripristinarla dal cestino entro 30 giorni."
}
