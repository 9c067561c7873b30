'use strict';

// The simulated Orbel's state: what a fresh Orbel knows. Tests replace parts of it through the
// control channel (POST /control/state).

function timestamp(date) {
    // "yyyy-MM-ddTHH:mm:ss.SSSSSSZ", six fractional digits, as the Orbel writes its dates.
    return date.toISOString().replace(/\.(\d{3})Z$/, '.$1000Z');
}

function initialState() {
    const created = timestamp(new Date(Date.UTC(2024, 2, 5, 10, 20, 30, 123)));
    return {
        // Whether the operations other than discovery, device information and sign-in need a session.
        authRequired : true,
        // Whether the uplink's operations answer without a session (the first-run flow needs them
        // before sign-in); false: they are refused without one, as every other operation.
        uplinkWithoutSession : true,
        info : {
            hardware_version : 'B1',
            mac_addresses : {
                ethernet : '02:00:00:00:00:01',
                wifi : '02:00:00:00:00:02',
                microsegment : '02:00:00:00:00:03',
            },
            model : 'ENDPOINT',
            serial : 'ORB-0001',
            software_version : '3.2.1',
        },
        features : {wan : {ethernet : true, wifi : true}, microsegment : {usb : false}},
        cloud : {connected : true},
        users : [
            {
                id : 'user-1',
                password : 'secret-1',
                machine_name : 'Workstation',
                custom : 'Office',
                operating_system : 'Linux 6.1',
                created,
                last_login : created,
            },
        ],
        // Sign-in codes by token id: { email, code }.
        tokens : {},
        lastToken : null,
        networks :
            [ {network_id : 1, priority : 0, ssid : 'Home', hidden : false, password : 'home-password'} ],
        nextNetworkId : 2,
        // The current uplink, or null when disconnected.
        connection : {
            connected : true,
            bss : {signal_strength : 70, ssid : 'Home', security_mode : 'WPA2'},
            network : {network_id : 1, priority : 0, ssid : 'Home'},
            haverel_state : 'connected',
            captive_portal_detected : false,
            forwarding : true,
            internet_access : true,
            network_addresses : {local_ip : '10.0.0.20', gateway_ip : '10.0.0.1'},
            wired_network_addresses : null,
            haverel_connections : {server_ip : '10.200.0.1', local_ip : '10.200.0.20'},
            public_ip : '203.0.113.20',
        },
        scanResults : [
            {signal_strength : 70, ssid : 'Home', security_mode : 'WPA2'},
            {signal_strength : 40, ssid : 'Cafe', security_mode : 'none'},
        ],
        alerts : [
            {
                code : 17,
                message : 'Blocked',
                timestamp : created,
                data : {ip_address : '198.51.100.7', country_code : 'NL'}
            },
        ],
        policies : {internet_access_permitted : true},
        // The code that the Orbel shows for a manual factory reset.
        resetCode : 'rc7m2x9q4w8e1t6y3u5i0p2a',
        purge : {reboot_required : true, rebooting : true, timeout : 60},
        logUploadId : 'upload-1',
        // The geolocation record answered for any address at /<ip>/json/ (its "ip" is the address asked).
        whois : {
            version : 'IPv4',
            region : 'North Holland',
            region_code : 'NH',
            city : 'Amsterdam',
            country_code : 'NL',
            country_capital : 'Amsterdam',
            country_name : 'Netherlands',
            country : 'NL',
            continent_code : 'EU',
            in_eu : true,
            postal : '1012',
            latitude : 52.37,
            longitude : 4.89,
            timezone : 'Europe/Amsterdam',
            utc_offset : '+0100',
            country_calling_code : '+31',
            country_area : 41543,
            country_population : 17231017,
            asn : 'AS64500',
            org : 'Example Org',
        },
    };
}

// Names that test how outside text is shown: Wi-Fi networks in the scan whose SSIDs are 32 emoji,
// markup and a placeholder (the markup one secured, so joining it asks for a password), and a
// second device user whose machine name is 300 characters long.
function addHostileNames(state) {
    const emoji = '\u{1F600}'.repeat(32);
    state.scanResults.push({signal_strength : 65, ssid : emoji, security_mode : 'none'},
                           {signal_strength : 60, ssid : '<b>x</b>', security_mode : 'WPA2'},
                           {signal_strength : 55, ssid : '%1', security_mode : 'none'});
    const user = Object.assign({}, state.users[0]);
    user.id = 'user-hostile';
    user.password = 'secret-hostile';
    user.machine_name = 'M'.repeat(150) + '\u{202E}' +
                        'x'.repeat(149);
    state.users.push(user);
    return state;
}

module.exports = {
    initialState,
    addHostileNames,
    timestamp
};
