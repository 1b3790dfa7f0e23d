import QtQuick
import QtQuick.Layouts
import Velandra

// The editor's fields, strength line and category chips; the save button is the editor's
// own, kept in view under them. The fields keep what was typed while the form is hidden
// (the vault locked meanwhile).
ColumnLayout {
    id: form

    required property PasswordEditorController controller

    spacing: 14

    CustomTextField {
        id: providerField

        Layout.fillWidth: true
        objectName: "providerField"
        icon: "web"
        label: "Provider"
        validation: FieldValidation.Required
        errorText: form.controller.providerError
        text: form.controller.provider
        autofocus: true
        onEdited: form.controller.provider = providerField.text
        onSubmitted: form.controller.save()
    }
    CustomTextField {
        id: usernameField

        Layout.fillWidth: true
        objectName: "usernameField"
        icon: "person"
        label: "Username"
        validation: FieldValidation.Required
        errorText: form.controller.usernameError
        text: form.controller.username
        onEdited: form.controller.username = usernameField.text
        onSubmitted: form.controller.save()
    }
    CustomTextField {
        id: passwordField

        Layout.fillWidth: true
        objectName: "passwordField"
        icon: "vpn_key"
        label: "Password"
        isPassword: true
        validation: FieldValidation.Required
        errorText: form.controller.passwordError
        text: form.controller.password
        onEdited: form.controller.password = passwordField.text
        onSubmitted: form.controller.save()
    }

    // Typing unbinds a field's text; a text set by the controller (the generator's pick, the
    // entry reloaded as another device left it) is put back into the field here.
    Connections {
        target: form.controller

        function onFieldsChanged() {
            if (providerField.text !== form.controller.provider)
                providerField.text = form.controller.provider;
            if (usernameField.text !== form.controller.username)
                usernameField.text = form.controller.username;
            if (passwordField.text !== form.controller.password)
                passwordField.text = form.controller.password;
            if (notesField.text !== form.controller.notes)
                notesField.text = form.controller.notes;
        }
    }

    StrengthLine {
        Layout.fillWidth: true
        visible: form.controller.strengthShown
        color: form.controller.strengthColor
        text: form.controller.strengthAdvice
    }
    TryGeneratorChip {
        visible: form.controller.generatorOffered
        onClicked: form.controller.tryGenerator()
    }

    TotpField {
        Layout.fillWidth: true
        controller: form.controller.totp
    }

    EntryExtrasEditor {
        Layout.fillWidth: true
        controller: form.controller.extras
        onSubmitted: form.controller.save()
    }

    NotesField {
        id: notesField

        Layout.fillWidth: true
        objectName: "notesField"
        text: form.controller.notes
        onEdited: form.controller.notes = notesField.text
        onSubmitted: form.controller.save()
    }

    SectionHeading {
        text: "CATEGORIA"
    }
    // All seven in view at any width: the chips wrap onto a second row instead of running
    // past the panel's edge.
    Flow {
        id: chips

        Layout.fillWidth: true
        spacing: 8

        Repeater {
            model: form.controller.categoryOptions
            onItemAdded: (index, item) => item.chosen.connect(form.controller.chooseCategory)

            delegate: CategoryChip {
                id: chip

                required property var modelData

                signal chosen(string category)

                objectName: "categoryChip"
                tinted: true
                label: chip.modelData.label
                icon: chip.modelData.icon
                selected: chip.modelData.label === form.controller.category
                onTapped: chip.chosen(chip.modelData.label)
            }
        }
    }
}
