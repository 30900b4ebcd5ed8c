
var fivedsContainerCount1 = 1;
var fivedsContainerCount2 = 4;
var fivedsContainerCount3 = 7;

function fivedsaddContainer1OV() {
    var row = document.getElementById('5DS_prog-container-group-1_OV').lastElementChild;
    fivedsContainerCount1++;
    if (fivedsContainerCount1 === 4) {
        document.getElementById('5DS_prog-container-group-2_OV').classList.remove('hidden');
        return;
    }
    var container = document.createElement('div');
    container.className = 'input-row';
    container.innerHTML = '<input type="number" id="5DS_prog_input_' + fivedsContainerCount1 + '_OV" name="5DS_prog_' + fivedsContainerCount1 + '_OV" placeholder="On ' + ordinalSuffix(fivedsContainerCount1) + '" min="2"><a class="btn" onclick="fivedsaddContainer1OV()">+</a>';
    row.appendChild(container);
    var fields = row.querySelectorAll('.input-row');
    fields.forEach(function (field) {
        field.style.flex = '0 0 ' + (100 / fields.length) + '%';
    });
}

function fivedsaddContainer2OV() {
    var row = document.getElementById('5DS_prog-container-group-2_OV').lastElementChild;
    fivedsContainerCount2++;
    if (fivedsContainerCount2 === 7) {
        document.getElementById('5DS_prog-container-group-3_OV').classList.remove('hidden');
        return;
    }
    var container = document.createElement('div');
    container.className = 'input-row';
    container.innerHTML = '<input type="number" id="5DS_prog_input_' + fivedsContainerCount2 + '_OV" name="5DS_prog_' + fivedsContainerCount2 + '_OV" placeholder="On ' + ordinalSuffix(fivedsContainerCount2) + '" min="2"><a class="btn" onclick="fivedsaddContainer2OV()">+</a>';
    row.appendChild(container);
    var fields = row.querySelectorAll('.input-row');
    fields.forEach(function (field) {
        field.style.flex = '0 0 ' + (100 / fields.length) + '%';
    });
}

function fivedsaddContainer3OV() {
    var row = document.getElementById('5DS_prog-container-group-3_OV').lastElementChild;
    fivedsContainerCount3++;
    if (fivedsContainerCount3 > 9) {
        return;
    }
    var buttonText = fivedsContainerCount3 < 9 ? '+' : '';
    var container = document.createElement('div');
    container.className = 'input-row';
    container.innerHTML = '<input type="number" id="5DS_prog_input_' + fivedsContainerCount3 + '_OV" name="5DS_prog_' + fivedsContainerCount3 + '_OV" placeholder="On ' + ordinalSuffix(fivedsContainerCount3) + '" min="2"><a class="btn" onclick="fivedsaddContainer3OV()">' + buttonText + '</a>';
    row.appendChild(container);
    var fields = row.querySelectorAll('.input-row');
    fields.forEach(function (field) {
        field.style.flex = '0 0 ' + (100 / fields.length) + '%';
    });
}

function resetFivedsProgression() {
    fivedsContainerCount1 = 1;
    fivedsContainerCount2 = 4;
    fivedsContainerCount3 = 7;
    var group1 = document.getElementById('5DS_prog-container-group-1_OV');
    var group2 = document.getElementById('5DS_prog-container-group-2_OV');
    var group3 = document.getElementById('5DS_prog-container-group-3_OV');
    group1.classList.add('hidden');
    group2.classList.add('hidden');
    group3.classList.add('hidden');
    group1.innerHTML = '<div class="input-row"><div id="5DS_prog_container_1_OV" class="input-row"><input type="number" id="5DS_prog_input_1_OV" name="5DS_prog_1_OV" placeholder="Progression on 1st loss" min="2"><a class="btn" onclick="fivedsaddContainer1OV()">+</a></div></div>';
    group2.innerHTML = '<div class="input-row"><div id="5DS_prog_container_2_OV" class="input-row"><input type="number" id="5DS_prog_input_2_OV" name="5DS_prog_4_OV" placeholder="On 4th" min="2"><a class="btn" onclick="fivedsaddContainer2OV()">+</a></div></div>';
    group3.innerHTML = '<div class="input-row"><div id="5DS_prog_container_3_OV" class="input-row"><input type="number" id="5DS_prog_input_3_OV" name="5DS_prog_7_OV" placeholder="On 7th" min="2"><a class="btn" onclick="fivedsaddContainer3OV()">+</a></div></div>';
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

function toggleFiveDSOVOptions() {
    var strategyMenu = document.getElementById('option_menu_strategy');
    var zizerContainer = document.getElementById('zizer_by_ovellio_container');
    var firstSentence = document.getElementById('first_sentence');
    var nbHitsContainer = document.getElementById('nb_hits_5DS_OV_container');
    var fiveDsContainer = document.getElementById('five_ds_container_OV');
    var setupContainer = document.getElementById('gp_container_setup_OV');
    var frenchSetupContainer = document.getElementById('gp_container_french_setup_OV');
    var streetsContainer = document.getElementById('gp_container_streets_OV');
    var frenchHighContainer = document.getElementById('gp_container_french_high_streets_OV');
    var frenchLowContainer = document.getElementById('gp_container_french_low_streets_OV');
    var progressionGroup1 = document.getElementById('5DS_prog-container-group-1_OV');
    var progressionGroup2 = document.getElementById('5DS_prog-container-group-2_OV');
    var progressionGroup3 = document.getElementById('5DS_prog-container-group-3_OV');
    var modeContainer = document.getElementById('5DS_mode_container_OV');
    var modeMenu = document.getElementById('5DS_option_menu_mode_OV');
    var fiveDsMenu = document.getElementById('option_menu_five_ds_OV');
    var setupMenu = document.getElementById('option_menu_gp_setup_OV');
    var frenchSetupMenu = document.getElementById('option_menu_gp_french_setup_OV');
    var firstStreetMenu = document.getElementById('option_menu_gp_first_street_OV');
    var secondStreetMenu = document.getElementById('option_menu_gp_second_street_OV');
    var frenchHighFirstStreetMenu = document.getElementById('option_menu_gp_french_high_first_street_OV');
    var frenchHighSecondStreetMenu = document.getElementById('option_menu_gp_french_high_second_street_OV');
    var frenchLowFirstStreetMenu = document.getElementById('option_menu_gp_french_low_first_street_OV');
    var frenchLowSecondStreetMenu = document.getElementById('option_menu_gp_french_low_second_street_OV');
    var progressionGroups = [progressionGroup1, progressionGroup2, progressionGroup3];
    var streetContainers = [frenchSetupContainer, streetsContainer, frenchHighContainer, frenchLowContainer];

    function show(containers, isRequired) {
        containers.forEach(function (container) {
            container.classList.remove('hidden');
            setRequired(container, isRequired);
        });
    }

    function hide(containers) {
        containers.forEach(function (container) {
            container.classList.add('hidden');
            setRequired(container, false);
        });
    }

    // The even streets above the chosen first street, up to `lastStreet`.
    function secondStreetsAbove(menu, lastStreet) {
        var first = parseInt(menu.value.replace('Street #', ''), 10);
        var streets = [];
        for (var street = first + 1; street <= lastStreet; street += 2) {
            streets.push('Street #' + street);
        }
        return streets;
    }

    function isZizer() {
        return strategyMenu.value === 'Zizer By Ovellio';
    }

    strategyMenu.addEventListener('change', function () {
        if (isZizer()) {
            show([zizerContainer], true);
        } else {
            hide([zizerContainer]);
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

    strategyMenu.addEventListener('change', function () {
        if (!isZizer()) {
            progressionGroups.forEach(function (group) {
                group.classList.add('hidden');
            });
            resetFivedsProgression();
        }
    });

    strategyMenu.addEventListener('change', function () {
        if (isZizer()) {
            [firstSentence, nbHitsContainer, fiveDsContainer, setupContainer, progressionGroup1].forEach(function (element) {
                element.classList.remove('hidden');
            });
            setRequired(fiveDsContainer, true);
            setRequired(setupContainer, true);

            fiveDsMenu.addEventListener('change', function () {
                if (fiveDsMenu.value === 'DIZ Five Double Streets Plague' || fiveDsMenu.value === 'DIZ Five Double Streets Slut') {
                    setupMenu.selectedIndex = 0;
                } else if (fiveDsMenu.value === 'DIZ Five Double Streets GP') {
                    setupMenu.selectedIndex = 0;
                    frenchSetupMenu.selectedIndex = 0;
                }
            });

            fiveDsMenu.addEventListener('change', function () {
                if (fiveDsMenu.value !== 'DIZ Five Double Streets GP') {
                    setupMenu.selectedIndex = 0;
                    hide(streetContainers);
                    setupMenu.addEventListener('change', function () {
                        if (setupMenu.value === 'Regular Setup') {
                            frenchSetupMenu.selectedIndex = 0;
                            hide(streetContainers);
                        } else if (setupMenu.value === 'French Setup') {
                            frenchSetupMenu.selectedIndex = 0;
                            hide([frenchSetupContainer, streetsContainer]);
                            frenchSetupMenu.addEventListener('change', function () {
                                hide([streetsContainer, frenchHighContainer, frenchLowContainer]);
                            });
                        }
                    });
                } else {
                    setupMenu.addEventListener('change', function () {
                        if (setupMenu.value === 'Regular Setup') {
                            show([streetsContainer], true);
                            hide([frenchSetupContainer, frenchHighContainer, frenchLowContainer]);
                        } else if (setupMenu.value === 'French Setup') {
                            hide([streetsContainer]);
                            show([frenchSetupContainer], true);
                            frenchSetupMenu.addEventListener('change', function () {
                                if (frenchSetupMenu.value === 'Low') {
                                    show([frenchLowContainer], true);
                                    hide([streetsContainer, frenchHighContainer]);
                                } else if (frenchSetupMenu.value === 'High') {
                                    show([frenchHighContainer], true);
                                    hide([streetsContainer, frenchLowContainer]);
                                }
                            });
                        }
                    });

                    firstStreetMenu.addEventListener('change', function () {
                        updateMenuOptions(secondStreetMenu, secondStreetsAbove(firstStreetMenu, 12));
                    });
                    frenchLowFirstStreetMenu.addEventListener('change', function () {
                        updateMenuOptions(frenchLowSecondStreetMenu, secondStreetsAbove(frenchLowFirstStreetMenu, 12));
                    });
                    frenchHighFirstStreetMenu.addEventListener('change', function () {
                        updateMenuOptions(frenchHighSecondStreetMenu, secondStreetsAbove(frenchHighFirstStreetMenu, 6));
                    });
                }
            });
        } else {
            [firstSentence, nbHitsContainer].concat(progressionGroups).forEach(function (element) {
                element.classList.add('hidden');
            });
            hide([fiveDsContainer, setupContainer].concat(streetContainers));
        }
    });
}

function setRequired(element, isRequired) {
    element.querySelectorAll('select, input').forEach(function (field) {
        if (isRequired) {
            field.setAttribute('required', 'required');
        } else {
            field.removeAttribute('required');
        }
    });
}

function updateMenuOptions(menu, options) {
    menu.innerHTML = '';
    options.forEach(function (text) {
        var option = document.createElement('option');
        option.value = text;
        option.textContent = text;
        menu.appendChild(option);
    });
}

function resetMenuOptions(menu) {
    menu.innerHTML = '';
    var option = document.createElement('option');
    option.value = '';
    option.textContent = 'Select an option';
    option.disabled = true;
    option.selected = true;
    menu.appendChild(option);
}

function setRequired(element, isRequired) {
    element.querySelectorAll('select, input').forEach(function (field) {
        if (isRequired) {
            field.setAttribute('required', 'required');
        } else {
            field.removeAttribute('required');
