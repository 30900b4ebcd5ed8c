"""The settings file "form_data.txt" and the 37-value settings record."""

import json

import pytest

KEYS = ["option_menu_first_street_OV", "option_menu_second_street_OV",
        "option_menu_third_street_OV", "prog_streets_OV",
        "option_menu_first_street_after_change_OV", "option_menu_second_street_after_change_OV",
        "option_menu_third_street_after_change_OV", "9s_option_menu_mode_OV",
        *[f"9s_prog_{k}_OV" for k in range(1, 10)],
        "option_menu_five_ds_OV", "option_menu_gp_setup_OV", "option_menu_gp_french_setup_OV",
        "option_menu_gp_first_street_OV", "option_menu_gp_second_street_OV",
        *[f"5DS_prog_{k}_OV" for k in range(1, 10)],
        "5DS_option_menu_mode_OV", "nb_hits_5DS_OV", "nb_hits_9s_OV",
        "color_bet_container_OV", "parity_bet_container_OV", "range_bet_container_OV"]
LOW_1, LOW_2, HIGH_1, HIGH_2 = (f"option_menu_gp_french_{half}_{which}_street_OV"
                                for half in ("low", "high") for which in ("first", "second"))


def test_every_key_lands_at_its_index_unchanged(zizer):
    data = {key: f"value {i}" for i, key in enumerate(KEYS)}
    data["prog_streets_OV"] = "3"
    data["nb_hits_5DS_OV"] = 4
    record = zizer.process_data(data)
    assert len(record) == 37
    assert record == [data[key] for key in KEYS]
    assert record[3] == "3" and record[32] == 4


def test_missing_keys_give_none(zizer):
    assert zizer.process_data({}) == [None] * 37


@pytest.mark.parametrize("french, streets", [
    ({LOW_1: "Street #7", LOW_2: "Street #8", HIGH_1: "Street #1", HIGH_2: "Street #2"},
     ["Street #7", "Street #8"]),
    ({LOW_1: "Street #7", LOW_2: "", HIGH_1: "Street #3", HIGH_2: "Street #4"},
     ["Street #3", "Street #4"]),
    ({LOW_1: "Street #7", LOW_2: "", HIGH_1: None, HIGH_2: "Street #4"},
     ["Street #5", "Street #10"]),
    ({LOW_1: 0, LOW_2: "Street #8"}, ["Street #5", "Street #10"]),
    ({HIGH_1: "Street #5", HIGH_2: "Street #6"}, ["Street #5", "Street #6"]),
])
def test_a_filled_french_pair_replaces_the_regular_streets(zizer, french, streets):
    data = {"option_menu_gp_setup_OV": "Regular Setup", "option_menu_gp_first_street_OV": "Street #5",
            "option_menu_gp_second_street_OV": "Street #10", **french}
    record = zizer.process_data(data)
    assert record[20:22] == streets
    assert record[18] == "Regular Setup"


def test_reading_the_file(zizer, tmp_path):
    path = tmp_path / "form_data.txt"
    path.write_text("")
    assert zizer.read_data_from_file(str(path)) is None
    path.write_text(json.dumps({"nb_hits_9s_OV": "3"}))
    assert zizer.read_data_from_file(str(path)) == {"nb_hits_9s_OV": "3"}
    assert zizer.read_data_from_file(path) == {"nb_hits_9s_OV": "3"}  # any path-like


def test_reading_goes_through_the_bound_os_and_json(zizer, tmp_path, monkeypatch):
    path = tmp_path / "form_data.txt"
    path.write_text("{}")

    class Json:
        @staticmethod
        def load(file):
            return {"read": file.read()}

    monkeypatch.setattr(zizer, "json", Json)
    assert zizer.read_data_from_file(str(path)) == {"read": "{}"}

    class Path:
        @staticmethod
        def getsize(file_path):
            return 0

    class Os:
        path = Path

    monkeypatch.setattr(zizer, "os", Os)
    assert zizer.read_data_from_file(str(path)) is None


@pytest.mark.parametrize("content, error", [(None, FileNotFoundError),
                                            ('{"a": ', json.JSONDecodeError),
                                            ("not json", json.JSONDecodeError)])
def test_a_bad_file_raises_the_runtimes_error(zizer, tmp_path, content, error):
    path = tmp_path / "form_data.txt"
    if content is not None:
        path.write_text(content)
    with pytest.raises(error):
        zizer.read_data_from_file(str(path))


@pytest.mark.parametrize("data", [None, [1, 2], "text", 3])
def test_a_record_needs_a_mapping(zizer, data):
    with pytest.raises(AttributeError):
        zizer.process_data(data)


def test_a_truth_test_that_raises_passes_through(zizer):
    class Undecided:
        def __bool__(self):
            raise RuntimeError("undecided")
    with pytest.raises(RuntimeError, match="undecided"):
        zizer.process_data({LOW_1: Undecided()})
