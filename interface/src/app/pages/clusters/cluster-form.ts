import { FormControl, FormGroup, Validators } from '@angular/forms';
import {
  Cluster,
  ClusterRequest,
  SaslMechanism,
  SecurityProtocol,
  protocolUsesSasl,
  protocolUsesSsl,
} from './cluster.models';

export const NAME_MAX_LENGTH = 150;

export const swatches = ['#23408e', '#5a7fd6', '#c9782a', '#a4362b', '#7a5fa8', '#2f7d4f'] as const;

const text = (value: string | null | undefined) =>
  new FormControl(value ?? '', { nonNullable: true });

/**
 * One control per request field. Editing starts from the registration's settings; credentials are
 * never sent back by the agent, so their inputs always start empty.
 */
export function createClusterForm(cluster?: Cluster) {
  return new FormGroup({
    // `required` fails only on an empty value, so blanks alone pass.
    name: new FormControl(cluster?.name ?? '', {
      nonNullable: true,
      validators: [Validators.required, Validators.maxLength(NAME_MAX_LENGTH)],
    }),
    bootstrapServers: new FormControl(cluster?.bootstrapServers ?? '', {
      nonNullable: true,
      validators: Validators.required,
    }),
    description: text(cluster?.description),
    color: new FormControl<string>(cluster?.color ?? swatches[0], { nonNullable: true }),
    securityProtocol: new FormControl<SecurityProtocol>(cluster?.securityProtocol ?? 'PLAINTEXT', {
      nonNullable: true,
    }),
    saslMechanism: new FormControl<SaslMechanism>(cluster?.saslMechanism ?? 'PLAIN', {
      nonNullable: true,
    }),
    saslUsername: text(''),
    saslPassword: text(''),
    oauthTokenEndpoint: text(cluster?.oauthTokenEndpoint),
    oauthClientId: text(''),
    oauthClientSecret: text(''),
    oauthScope: text(cluster?.oauthScope),
    sslTruststoreLocation: text(cluster?.sslTruststoreLocation),
    sslTruststorePassword: text(''),
    sslKeystoreLocation: text(cluster?.sslKeystoreLocation),
    sslKeystorePassword: text(''),
    sslKeyPassword: text(''),
    schemaRegistryUrl: text(cluster?.schemaRegistryUrl),
    schemaRegistryUsername: text(''),
    schemaRegistryPassword: text(''),
  });
}

export type ClusterForm = ReturnType<typeof createClusterForm>;
export type ClusterFormValue = ReturnType<ClusterForm['getRawValue']>;

/** Which security sections apply to a protocol and mechanism. */
export function securitySections(protocol: SecurityProtocol, mechanism: SaslMechanism) {
  const usesSasl = protocolUsesSasl(protocol);
  return {
    usesSasl,
    usesSsl: protocolUsesSsl(protocol),
    isOauth: usesSasl && mechanism === 'OAUTHBEARER',
    isUserPass: usesSasl && mechanism !== 'OAUTHBEARER',
  };
}

/**
 * The request for the form as typed: text trimmed, blank optional text as null, and every field of
 * a section that does not apply as null, even when the hidden inputs still hold values.
 */
export function buildClusterRequest(form: ClusterFormValue): ClusterRequest {
  const { usesSasl, usesSsl, isOauth, isUserPass } = securitySections(
    form.securityProtocol,
    form.saslMechanism,
  );
  const when = (applies: boolean, value: string) => (applies ? trimmedOrNull(value) : null);
  return {
    name: form.name.trim(),
    bootstrapServers: form.bootstrapServers.trim(),
    description: trimmedOrNull(form.description),
    color: form.color,
    securityProtocol: form.securityProtocol,
    saslMechanism: usesSasl ? form.saslMechanism : null,
    saslUsername: when(isUserPass, form.saslUsername),
    saslPassword: when(isUserPass, form.saslPassword),
    oauthTokenEndpoint: when(isOauth, form.oauthTokenEndpoint),
    oauthClientId: when(isOauth, form.oauthClientId),
    oauthClientSecret: when(isOauth, form.oauthClientSecret),
    oauthScope: when(isOauth, form.oauthScope),
    sslTruststoreLocation: when(usesSsl, form.sslTruststoreLocation),
    sslTruststorePassword: when(usesSsl, form.sslTruststorePassword),
    sslKeystoreLocation: when(usesSsl, form.sslKeystoreLocation),
    sslKeystorePassword: when(usesSsl, form.sslKeystorePassword),
    sslKeyPassword: when(usesSsl, form.sslKeyPassword),
    schemaRegistryUrl: trimmedOrNull(form.schemaRegistryUrl),
    schemaRegistryUsername: trimmedOrNull(form.schemaRegistryUsername),
    // Untrimmed, like the agent keeps it: blanks around a password may be part of it.
    schemaRegistryPassword: form.schemaRegistryPassword === '' ? null : form.schemaRegistryPassword,
  };
}

/**
 * Whether saving `request` over `stored` makes the agent drop the stored secrets: it drops them
 * whenever the brokers, the use of TLS, the token endpoint or a store location changes, so that no
 * secret goes to a destination it was not typed for. Compared as sent: a section that no longer
 * applies is null; brokers compare as the agent does, whatever their order or case.
 */
export function dropsStoredSecrets(stored: Cluster, request: ClusterRequest): boolean {
  return (
    brokerSet(request.bootstrapServers) !== brokerSet(stored.bootstrapServers) ||
    protocolUsesSsl(request.securityProtocol) !== protocolUsesSsl(stored.securityProtocol) ||
    request.oauthTokenEndpoint !== (stored.oauthTokenEndpoint ?? null) ||
    request.sslTruststoreLocation !== (stored.sslTruststoreLocation ?? null) ||
    request.sslKeystoreLocation !== (stored.sslKeystoreLocation ?? null)
  );
}

function brokerSet(bootstrapServers: string): string {
  const brokers = bootstrapServers.split(',').map((broker) => broker.trim().toLowerCase());
  return [...new Set(brokers)].sort().join(',');
}

/** The registration holds at least one secret. */
export function holdsSecrets(cluster: Cluster): boolean {
  return (
    cluster.hasSaslCredentials ||
    cluster.hasOauthCredentials ||
    cluster.hasSslKeystore ||
    cluster.hasSslTruststorePassword ||
    cluster.hasSslKeyPassword ||
    cluster.hasSchemaRegistryCredentials
  );
}

function trimmedOrNull(value: string): string | null {
  const trimmed = value.trim();
  return trimmed === '' ? null : trimmed;
}
