
var ninesContainerCount1 = 1;
var ninesContainerCount2 = 4;
var ninesContainerCount3 = 7;

function ninesaddContainer1OV() {
    var row = document.getElementById('9s-prog-container-group-1_OV').lastElementChild;
    ninesContainerCount1++;
    if (ninesContainerCount1 === 4) {
        document.getElementById('9s-prog-container-group-2_OV').classList.remove('hidden');
        return;
    }
    var container = document.createElement('div');
    container.className = 'input-row';
    container.innerHTML = '<input type="number" id="9s_prog_input_' + ninesContainerCount1 + '_OV" name="9s_prog_' + ninesContainerCount1 + '_OV" placeholder="On ' + ordinalSuffix(ninesContainerCount1) + '" min="2"><a class="btn" onclick="ninesaddContainer1OV()">+</a>';
    row.appendChild(container);
    var fields = row.querySelectorAll('.input-row');
    fields.forEach(function (field) {
        field.style.flex = '0 0 ' + (100 / fields.length) + '%';
    });
}

function ninesaddContainer2OV() {
    var row = document.getElementById('9s-prog-container-group-2_OV').lastElementChild;
    ninesContainerCount2++;
    if (ninesContainerCount2 === 7) {
        document.getElementById('9s-prog-container-group-3_OV').classList.remove('hidden');
        return;
    }
    var container = document.createElement('div');
    container.className = 'input-row';
    container.innerHTML = '<input type="number" id="9s_prog_input_' + ninesContainerCount2 + '_OV" name="9s_prog_' + ninesContainerCount2 + '_OV" placeholder="On ' + ordinalSuffix(ninesContainerCount2) + '" min="2"><a class="btn" onclick="ninesaddContainer2OV()">+</a>';
    row.appendChild(container);
    var fields = row.querySelectorAll('.input-row');
    fields.forEach(function (field) {
        field.style.flex = '0 0 ' + (100 / fields.length) + '%';
    });
}

function ninesaddContainer3OV() {
    var row = document.getElementById('9s-prog-container-group-3_OV').lastElementChild;
    ninesContainerCount3++;
    if (ninesContainerCount3 > 9) {
        return;
    }
    var buttonText = ninesContainerCount3 < 9 ? '+' : '';
    var container = document.createElement('div');
    container.className = 'input-row';
    container.innerHTML = '<input type="number" id="9s_prog_input_' + ninesContainerCount3 + '_OV" name="9s_prog_' + ninesContainerCount3 + '_OV" placeholder="On ' + ordinalSuffix(ninesContainerCount3) + '" min="2"><a class="btn" onclick="ninesaddContainer3OV()">' + buttonText + '</a>';
    row.appendChild(container);
    var fields = row.querySelectorAll('.input-row');
    fields.forEach(function (field) {
        field.style.flex = '0 0 ' + (100 / fields.length) + '%';
    });
}

function resetNinesProgression() {
    ninesContainerCount1 = 1;
    ninesContainerCount2 = 4;
    ninesContainerCount3 = 7;
    var group1 = document.getElementById('9s-prog-container-group-1_OV');
    var group2 = document.getElementById('9s-prog-container-group-2_OV');
    var group3 = document.getElementById('9s-prog-container-group-3_OV');
    group1.classList.add('hidden');
    group2.classList.add('hidden');
    group3.classList.add('hidden');
    group1.innerHTML = '<div class="input-row"><div id="9s_prog_container_1_OV" class="input-row"><input type="number" id="9s_prog_input_1_OV" name="9s_prog_1_OV" placeholder="Progression on 1st loss" min="2"><a class="btn" onclick="ninesaddContainer1OV()">+</a></div></div>';
    group2.innerHTML = '<div class="input-row"><div id="9s_prog_container_2_OV" class="input-row"><input type="number" id="9s_prog_input_2_OV" name="9s_prog_4_OV" placeholder="On 4th" min="2"><a class="btn" onclick="ninesaddContainer2OV()">+</a></div></div>';
    group3.innerHTML = '<div class="input-row"><div id="9s_prog_container_3_OV" class="input-row"><input type="number" id="9s_prog_input_3_OV" name="9s_prog_7_OV" placeholder="On 7th" min="2"><a class="btn" onclick="ninesaddContainer3OV()">+</a></div></div>';
}

function ordinalSuffix(i) {
    var j = i % 10;
    var k = i % 100;
    if (j === 1 && k !== 11) {
        return i + 'st';
    }
    if (j === 2 && k !== 12) {
        return i + 'nd';
    }
    if (j === 3 && k !== 13) {
        return i + 'rd';
    }
    return i + 'th';
}

function toggleNineSOVOptions() {
    var strategyMenu = document.getElementById('option_menu_strategy');
    var secondSentence = document.getElementById('second_sentence');
    var nbHitsContainer = document.getElementById('nb_hits_9s_OV_container');
    var streetsContainer = document.getElementById('9s_container_streets_OV');
    var changeStreetsContainer = document.getElementById('change-streets-container-group_OV');
    var streetsAfterChangeContainer = document.getElementById('container_streets_after_change_OV');
    var progressionGroup1 = document.getElementById('9s-prog-container-group-1_OV');
    var progressionGroup2 = document.getElementById('9s-prog-container-group-2_OV');
    var progressionGroup3 = document.getElementById('9s-prog-container-group-3_OV');
    var modeContainer = document.getElementById('9s_mode_container_OV');
    var modeMenu = document.getElementById('9s_option_menu_mode_OV');
    var progStreetsInput = document.getElementById('prog_streets_input_OV');
    var streetMenusA = Array.prototype.slice.call(streetsContainer.querySelectorAll('select'));
    var streetMenusB = Array.prototype.slice.call(streetsAfterChangeContainer.querySelectorAll('select'));
    var progressionGroups = [progressionGroup1, progressionGroup2, progressionGroup3];

    function isZizer() {
        return strategyMenu.value === 'Zizer By Ovellio';
    }

    // A street chosen in one menu of the group is not offered by the others.
    function updateStreetGroup(menus) {
        var chosen = menus.map(function (menu) {
            return menu.value;
        });
        menus.forEach(function (menu) {
            Array.prototype.forEach.call(menu.options, function (option) {
                option.hidden = chosen.indexOf(option.value) !== -1 && option.value !== menu.value;
            });
        });
    }

    strategyMenu.addEventListener('change', function () {
        if (!isZizer()) {
            progressionGroups.forEach(function (group) {
                group.classList.add('hidden');
            });
            resetNinesProgression();
        }
    });

    strategyMenu.addEventListener('change', function () {
        if (isZizer()) {
            modeContainer.classList.remove('hidden');
            modeMenu.setAttribute('required', 'required');
        } else {
            modeContainer.classList.add('hidden');
            modeMenu.removeAttribute('required');
        }
    });

    streetMenusA.forEach(function (menu) {
        menu.addEventListener('change', function () {
            updateStreetGroup(streetMenusA);
        });
    });
    streetMenusB.forEach(function (menu) {
        menu.addEventListener('change', function () {
            updateStreetGroup(streetMenusB);
        });
    });

    progStreetsInput.addEventListener('input', function () {
        if (Number(progStreetsInput.value) >= 1) {
            streetsAfterChangeContainer.classList.remove('hidden');
            setRequired(streetsAfterChangeContainer, true);
        } else {
            streetsAfterChangeContainer.classList.add('hidden');
            setRequired(streetsAfterChangeContainer, false);
        }
    });

    strategyMenu.addEventListener('change', function () {
        if (isZizer()) {
            [secondSentence, nbHitsContainer, streetsContainer, changeStreetsContainer, progressionGroup1].forEach(function (element) {
                element.classList.remove('hidden');
            });
            setRequired(streetsContainer, true);
            // A change count typed before leaving the strategy asks for the streets after the change again.
            if (Number(progStreetsInput.value) >= 1) {
                streetsAfterChangeContainer.classList.remove('hidden');
                setRequired(streetsAfterChangeContainer, true);
            }
        } else {
            [secondSentence, nbHitsContainer, streetsContainer, changeStreetsContainer, streetsAfterChangeContainer].concat(progressionGroups).forEach(function (element) {
                element.classList.add('hidden');
            });
            // Hidden menus must not keep the form of another strategy from being saved.
            setRequired(streetsAfterChangeContainer, false);
            setRequired(streetsContainer, false);
