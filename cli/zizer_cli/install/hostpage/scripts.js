// Rotavex: the strategy settings page.

document.addEventListener('DOMContentLoaded', function () {
    toggleMosaicOptions();
    setupKestrelPick();
    setupSaveButton();
});

function toggleMosaicOptions() {
    var strategyMenu = document.getElementById('option_menu_strategy');
    var mosaicContainer = document.getElementById('mosaic_container');
    var tilesMenu = document.getElementById('option_menu_mosaic_tiles');
    strategyMenu.addEventListener('change', function () {
        if (strategyMenu.value === 'Mosaic') {
            mosaicContainer.classList.remove('hidden');
            tilesMenu.required = true;
        } else {
            mosaicContainer.classList.add('hidden');
            tilesMenu.required = false;
        }
    });
}

function setupKestrelPick() {
    var strategyMenu = document.getElementById('option_menu_strategy');
    var kestrelPickContainer = document.getElementById('kestrelPick_container');
    var kestrelPickInput = document.getElementById('kestrelPick_center_input');
    strategyMenu.addEventListener('change', function () {
        if (strategyMenu.value === 'Kestrel Pick') {
            kestrelPickContainer.classList.remove('hidden');
            kestrelPickInput.required = true;
        } else {
            kestrelPickContainer.classList.add('hidden');
            kestrelPickInput.required = false;
            kestrelPickInput.value = "";
        }
    });
}

// The form's values as the application stores them: one JSON object of field
// name to value (the text of the chosen option, the text typed in a number
// field). The application provides window.rotavexSaveSettings(text), which
// writes the settings file; without it the page shows the text.
function collectFormData(form) {
    var data = {};
    new FormData(form).forEach(function (value, name) {
        data[name] = value;
    });
    return data;
}

function setupSaveButton() {
    var form = document.getElementById('strategy_form');
    var status = document.getElementById('save_status');
    document.getElementById('save_button').addEventListener('click', function () {
        if (!form.reportValidity()) {
            status.textContent = 'Please fill in the required fields.';
            return;
        }
        var text = JSON.stringify(collectFormData(form));
        if (typeof window.rotavexSaveSettings === 'function') {
            Promise.resolve(window.rotavexSaveSettings(text)).then(function () {
                status.textContent = 'Saved.';
            });
        } else {
            var shown = document.getElementById('saved_settings');
            shown.textContent = text;
            shown.classList.remove('hidden');
            status.textContent = 'Saved (shown below).';
        }
    });
}
