
toggleFiveDSOVOptions();
toggleNineSOVOptions();
