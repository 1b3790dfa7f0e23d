import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velandra

// The editor's rows beyond the five fields: the favourite star, the web addresses (the
// first the main one) and the custom fields, each added, removed and (fields) moved here.
// Enter in any of them saves like the editor's other fields.
ColumnLayout {
    id: extras

    required property EntryExtrasEditorController controller
    // The row just added, which takes the keyboard once drawn; -1: none.
    property int newAddress: -1
    property int newField: -1

    signal submitted()

    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 4

        IconAction {
            id: star

            objectName: "editorFavoriteButton"
            glyph: extras.controller.favorite ? "star" : "star_border"
            iconColor: extras.controller.favorite ? ThemePalette.primary : Qt.alpha(ThemePalette.onSurface, 0.75)
            label: extras.controller.favorite ? "Rimuovi dai preferiti" : "Aggiungi ai preferiti"
            onClicked: extras.controller.toggleFavorite()
        }
        Text {
            Layout.fillWidth: true
            text: extras.controller.favorite ? "Tra i preferiti" : "Non tra i preferiti"
            color: Qt.alpha(ThemePalette.onSurface, 0.75)
            font.pixelSize: 14
            elide: Text.ElideRight

            TapHandler {
                onTapped: extras.controller.toggleFavorite()
            }
        }
    }

    SectionHeading {
        Layout.topMargin: 4
        text: "INDIRIZZI WEB"
    }
    Repeater {
        model: extras.controller.addresses

        // The linter of Qt 6.4 cannot resolve ids of this file inside a delegate, which
        // QML itself does.
        // qmllint disable unqualified
        RowLayout {
            id: addressRow

            required property string modelData
            required property int index

            Layout.fillWidth: true
            spacing: 2

            CustomTextField {
                id: addressField

                Layout.fillWidth: true
                objectName: "addressField" + addressRow.index
                icon: "link"
                label: addressRow.index === 0 ? "Indirizzo principale" : "Indirizzo"
                text: addressRow.modelData
                errorText: extras.controller.addressErrors[addressRow.index] ?? ""
                onEdited: extras.controller.setAddress(addressRow.index, addressField.text)
                onSubmitted: extras.submitted()
            }

            Component.onCompleted: {
                if (addressRow.index === extras.newAddress) {
                    extras.newAddress = -1;
                    Qt.callLater(addressField.focusInput);
                }
            }
            IconAction {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 8
                // The main address has none, but keeps its place: the fields stay aligned.
                enabled: addressRow.index > 0
                opacity: enabled ? 1 : 0
                objectName: "mainAddressButton" + addressRow.index
                glyph: "vertical_align_top"
                label: "Rendi indirizzo principale"
                onClicked: extras.controller.makeMainAddress(addressRow.index)
            }
            IconAction {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 8
                objectName: "removeAddressButton" + addressRow.index
                glyph: "close"
                label: "Rimuovi indirizzo"
                onClicked: extras.controller.removeAddress(addressRow.index)
            }
        }
        // qmllint enable unqualified
    }
    LinkButton {
        objectName: "addAddressButton"
        leftPadding: 0
        text: "Aggiungi indirizzo"
        onClicked: {
            extras.newAddress = extras.controller.addresses.length;
            extras.controller.addAddress();
        }
    }

    SectionHeading {
        Layout.topMargin: 4
        text: "CAMPI PERSONALIZZATI"
    }
    Repeater {
        model: extras.controller.fields

        // qmllint disable unqualified
        ColumnLayout {
            id: fieldRow

            required property var modelData
            required property int index
            readonly property bool last: fieldRow.index === extras.controller.fields.length - 1

            Layout.fillWidth: true
            // Each field's rows kept together, apart from the next field's.
            Layout.topMargin: fieldRow.index > 0 ? 8 : 0
            spacing: 6

            RowLayout {
                Layout.fillWidth: true
                spacing: 2

                CustomTextField {
                    id: nameField

                    Layout.fillWidth: true
                    objectName: "fieldName" + fieldRow.index
                    icon: "label"
                    label: "Nome del campo"
                    text: fieldRow.modelData.name
                    errorText: extras.controller.fieldErrors[fieldRow.index] ?? ""
                    onEdited: extras.controller.setFieldName(fieldRow.index, nameField.text)
                    onSubmitted: extras.submitted()

                    Component.onCompleted: {
                        if (fieldRow.index === extras.newField) {
                            extras.newField = -1;
                            Qt.callLater(nameField.focusInput);
                        }
                    }
                }
                IconAction {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 8
                    enabled: fieldRow.index > 0
                    opacity: enabled ? 1 : 0.3
                    objectName: "fieldUpButton" + fieldRow.index
                    glyph: "arrow_upward"
                    label: "Sposta su"
                    onClicked: extras.controller.moveField(fieldRow.index, fieldRow.index - 1)
                }
                IconAction {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 8
                    enabled: !fieldRow.last
                    opacity: enabled ? 1 : 0.3
                    objectName: "fieldDownButton" + fieldRow.index
                    glyph: "arrow_downward"
                    label: "Sposta giù"
                    onClicked: extras.controller.moveField(fieldRow.index, fieldRow.index + 1)
                }
                IconAction {
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 8
                    objectName: "removeFieldButton" + fieldRow.index
                    glyph: "close"
                    label: "Rimuovi campo"
                    onClicked: extras.controller.removeField(fieldRow.index)
                }
            }
            CustomTextField {
                id: valueField

                Layout.fillWidth: true
                objectName: "fieldValue" + fieldRow.index
                icon: fieldRow.modelData.hidden ? "lock" : "notes"
                label: "Valore"
                isPassword: fieldRow.modelData.hidden
                text: fieldRow.modelData.value
                onEdited: extras.controller.setFieldValue(fieldRow.index, valueField.text)
                onSubmitted: extras.submitted()
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                Switch {
                    id: hiddenSwitch

                    objectName: "fieldHiddenSwitch" + fieldRow.index
                    checkable: false
                    checked: fieldRow.modelData.hidden
                    palette.dark: ThemePalette.primary
                    palette.highlight: ThemePalette.primary
                    Accessible.name: "Campo nascosto"
                    onClicked: extras.controller.setFieldHidden(fieldRow.index, !fieldRow.modelData.hidden)
                }
                Text {
                    Layout.fillWidth: true
                    text: "Nascosto come una password"
                    color: Qt.alpha(ThemePalette.onSurface, 0.75)
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
            }
        }
        // qmllint enable unqualified
    }
    LinkButton {
        objectName: "addFieldButton"
        leftPadding: 0
        text: "Aggiungi campo"
        onClicked: {
            extras.newField = extras.controller.fields.length;
            extras.controller.addField();
        }
    }
}
